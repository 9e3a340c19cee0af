// The page script that notes what goes wrong in a page, for the engines
// whose driver cannot report it: policy and Trusted Types violations in
// every engine, and script errors, console errors and failed loads where
// the driver does not see them. It runs before the page's own scripts (a
// script the driver adds to every new document, or one the site server puts
// first in each page) and keeps its notes in sessionStorage, so that those
// of a page left by following a link still count. It adds no global name.

export const ERRORS_KEY = 'tessarin-harness-errors';

// Runs in the page.
function collect({ key, scriptErrors, consoleErrors, loadFailures }) {
  const mark = Symbol.for(key);
  if (window[mark])
    return;
  let kept = [];
  Object.defineProperty(window, mark, { value: () => kept });
  const note = (text) => {
    try {
      const stored = JSON.parse(sessionStorage.getItem(key) || '[]');
      stored.push(text);
      sessionStorage.setItem(key, JSON.stringify(stored));
    } catch {
      kept.push(text); // no storage here (an opaque origin)
    }
  };
  document.addEventListener('securitypolicyviolation', (e) => note(
    `policy violation: ${e.violatedDirective}: ${e.blockedURI} ${e.sourceFile}:${e.lineNumber}`));
  addEventListener('error', (e) => {
    if (e.target instanceof Element) {
      if (loadFailures)
        note(`failed to load: ${e.target.src || e.target.href || e.target.tagName}`);
    } else if (scriptErrors) {
      note(`page error: ${e.message}`);
    }
  }, true);
  if (scriptErrors)
    addEventListener('unhandledrejection', (e) => note(`page error: unhandled rejection: ${e.reason}`));
  if (consoleErrors) {
    const error = console.error;
    console.error = function (...args) {
      note(`console error: ${args.map(String).join(' ')}`);
      return error.apply(this, args);
    };
  }
}

// The collector as a script's text, noting what the options ask for.
export function collectorSource({ scriptErrors = false, consoleErrors = false, loadFailures = false } = {}) {
  const options = { key: ERRORS_KEY, scriptErrors, consoleErrors, loadFailures };
  return `(${collect})(${JSON.stringify(options)});\n`;
}

// Run in the page by the harness: what the collector noted since the last
// clearing.
export function notedErrors(key) {
  let stored = [];
  try {
    stored = JSON.parse(sessionStorage.getItem(key) || '[]');
  } catch {
    // no storage: only what this document kept
  }
  return [...stored, ...(window[Symbol.for(key)]?.() || [])];
}

export function clearNotedErrors(key) {
  try {
    sessionStorage.removeItem(key);
  } catch {
    // no storage, nothing kept across documents
  }
}
