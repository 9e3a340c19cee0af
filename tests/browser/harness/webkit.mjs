// Debian's WebKitGTK: MiniBrowser in automation mode, driven through
// WebKitWebDriver with selenium-webdriver. It has no headless mode, so it
// runs on an X display: DISPLAY when set, else an Xvfb of our own for each
// window. One driver runs one browser window, which serves one page at a
// time.
//
// A page counts as focused (document.hasFocus(), :focus-visible) only while
// its window has the X keyboard focus. Without a window manager, an Xvfb
// gives the focus to the window under its pointer, so the pointer is put on
// the window's tool bar at its top-left corner, where the window always is
// whatever its size, and no page sees it.
//
// What plain WebDriver lacks is made up here: a page script noting errors
// (the site server puts it first in each page, see collector.mjs), and
// viewports narrower than the window can be (about 450 px): such a page is
// shown in an iframe of that size at the top-left corner of a blank page,
// and scripts, keys, clicks and screenshots all go to the framed page.
//
// The dark colour scheme and switched-off page scripts are options of the
// browser's start; a page that asks for them gets a browser started for
// that and kept for later pages that ask the same.

import { execFileSync, spawn } from 'node:child_process';
import { existsSync, readdirSync, writeFileSync } from 'node:fs';
import { createServer as createHttpServer } from 'node:http';
import { createServer } from 'node:net';

import { parseKey } from './keys.mjs';

export const webkitCan = {
  // Shift+Tab arrives in the page as a key named "Unidentified" (focus still
  // moves back): a script waiting for Tab does not see it.
  shiftTab: false,
  // A touch pointer arrives as a mouse.
  tap: false,
  coarsePointer: false,
  darkScheme: true,
  // No forced-colours mode to switch on.
  forcedColors: false,
  noScript: true,
};

export const webkitCannot = {
  shiftTab: 'WebKitWebDriver sends Shift+Tab as a key named "Unidentified"',
  tap: 'WebKitWebDriver sends a touch tap as a mouse click',
  coarsePointer: 'WebKitGTK cannot be made to report a coarse pointer',
  forcedColors: 'WebKitGTK has no forced-colours mode to switch on',
};

// MiniBrowser lives in the multiarch library folder.
export function findMiniBrowser() {
  if (process.env.TESSARIN_MINIBROWSER)
    return process.env.TESSARIN_MINIBROWSER;
  const found = readdirSync('/usr/lib', { withFileTypes: true })
    .filter((entry) => entry.isDirectory())
    .map((entry) => `/usr/lib/${entry.name}/webkit2gtk-4.1/MiniBrowser`)
    .find((file) => existsSync(file));
  return found || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
}

// Scrolling by keys and wheel jumps rather than glides, so that a page is
// still when the next step looks at it, as in the other engines here.
const STEADY = ['--enable-smooth-scrolling=false'];

// WebDriver's codes for the named keys the suites press.
const WEBDRIVER_KEYS = {
  Backspace: '\uE003', Tab: '\uE004', Enter: '\uE007', Shift: '\uE008', Control: '\uE009',
  Alt: '\uE00A', Escape: '\uE00C', PageUp: '\uE00E', PageDown: '\uE00F', End: '\uE010',
  Home: '\uE011', ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014',
  ArrowDown: '\uE015', Insert: '\uE016', Delete: '\uE017', Meta: '\uE03D',
};
function webdriverKey(key) {
  if (key in WEBDRIVER_KEYS)
    return WEBDRIVER_KEYS[key];
  if ([...key].length !== 1)
    throw new Error(`the WebKit driver knows no key "${key}"`);
  return key;
}

const processes = new Set();
function killAll() {
  for (const child of processes)
    child.kill();
}
process.on('exit', killAll);

function started(child, what) {
  processes.add(child);
  child.on('exit', () => processes.delete(child));
  let output = '';
  child.stderr?.on('data', (data) => {
    output = (output + data).slice(-4000);
  });
  child.output = () => `${what}: ${output.trim() || '(nothing on stderr)'}`;
  return child;
}

function stop(child) {
  if (child && child.exitCode === null && child.signalCode === null) {
    const exited = new Promise((resolve) => child.once('exit', resolve));
    child.kill();
    return exited;
  }
  return Promise.resolve();
}

// An Xvfb on a free display, which it chooses itself and reports on fd 3.
async function startXvfb() {
  const child = started(spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '2560x1600x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] }), 'Xvfb');
  const display = await new Promise((resolve, reject) => {
    let text = '';
    child.stdio[3].on('data', (data) => {
      text += data;
      if (text.includes('\n'))
        resolve(`:${text.trim()}`);
    });
    child.on('error', (error) => reject(new Error(`cannot start Xvfb: ${error.message}`)));
    child.on('exit', () => reject(new Error(`Xvfb stopped\n${child.output()}`)));
  });
  return { display, child };
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// WebKitWebDriver on a free port, answering.
async function startDriver(driverPath, display) {
  for (let attempt = 0; ; ++attempt) {
    const port = await freePort();
    const child = started(spawn(driverPath, [`--port=${port}`], {
      stdio: ['ignore', 'ignore', 'pipe'],
      env: { ...process.env, DISPLAY: display, NO_AT_BRIDGE: '1' },
    }), 'WebKitWebDriver');
    const failed = new Promise((resolve) => {
      child.on('error', (error) => resolve(`cannot start ${driverPath}: ${error.message}`));
      child.on('exit', () => resolve(`WebKitWebDriver stopped\n${child.output()}`));
    });
    for (const until = Date.now() + 10000; Date.now() < until;) {
      const answer = await Promise.race([
        fetch(`http://127.0.0.1:${port}/status`).then((r) => r.ok, () => false), failed]);
      if (answer === true)
        return { url: `http://127.0.0.1:${port}`, child };
      if (typeof answer === 'string') {
        if (attempt < 2 && answer.includes('Unable to listen'))
          break; // the port was taken meanwhile: another one
        throw new Error(answer);
      }
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    await stop(child);
    if (attempt >= 2)
      throw new Error(`WebKitWebDriver does not answer\n${child.output()}`);
  }
}

// Calls a function given as source text with the argument, if any, and
// reports its value or error, awaiting a promise.
const CALL = `const done = arguments[arguments.length - 1];
Promise.resolve().then(() => (SOURCE)(...(arguments[0] ? [arguments[1]] : [])))
  .then((value) => done({ value: value === undefined ? null : value, undefined: value === undefined }),
        (error) => done({ error: String(error && error.stack || error) }));`;

// Builds, on the blank page, the iframe of width x height at its top-left
// corner, or resizes the iframe; with a url, loads it there and gives the
// framed page the focus. The load of the iframe's first, blank document
// (which the blank page can still read) is not the one awaited.
const FRAME = `const [url, width, height, done] = arguments;
document.documentElement.style.cssText = 'margin:0;padding:0;overflow:hidden;background:#fff';
document.body.style.cssText = 'margin:0;padding:0';
const frame = document.querySelector('iframe') || document.body.appendChild(document.createElement('iframe'));
frame.style.cssText = 'display:block;border:0;margin:0;padding:0;width:' + width + 'px;height:' + height + 'px';
const blank = () => { try { return frame.contentWindow.location.href === 'about:blank'; } catch { return false; } };
if (!url) { done(); } else {
  frame.onload = () => {
    if (blank()) return;
    frame.onload = null;
    frame.contentWindow.focus();
    done();
  };
  frame.src = url;
}`;

// A blank page on a server of its own: the window shows it between pages,
// and it holds the iframe of a narrow page. (In a window that was shown
// about:blank or a data: address, an iframe may never load.)
function startBlankServer() {
  const server = createHttpServer((request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/html', 'Cache-Control': 'no-store' });
    response.end('<!DOCTYPE html><html><head><title>blank</title></head><body></body></html>');
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

export async function launchWebKitEngine(selenium, { driverPath, miniBrowserPath }) {
  const { Builder } = selenium;
  const { Command, Name } = await import('selenium-webdriver/lib/command.js');
  const blankServer = await startBlankServer();
  const blank = `http://127.0.0.1:${blankServer.address().port}/`;
  // One window per set of start options, started when first asked for.
  const sessions = new Map(); // browser arguments (JSON) -> Promise<session>
  const startSession = async (args) => {
    const xvfb = process.env.DISPLAY ? null : await startXvfb();
    const display = xvfb?.display || process.env.DISPLAY;
    const server = await startDriver(driverPath, display).catch(async (error) => {
      await stop(xvfb?.child);
      throw error;
    });
    let driver;
    try {
      driver = await new Builder().usingServer(server.url).withCapabilities({
        browserName: 'MiniBrowser',
        'webkitgtk:browserOptions': {
          binary: miniBrowserPath, args: ['--automation', ...STEADY, ...args],
        },
      }).build();
      if (xvfb)
        execFileSync('xdotool', ['mousemove', '1', '1'], { env: { ...process.env, DISPLAY: display } });
    } catch (error) {
      await driver?.quit().catch(() => {});
      await stop(server.child);
      await stop(xvfb?.child);
      throw new Error(`cannot start MiniBrowser: ${error.message}\n${server.child.output()}`);
    }
    await driver.manage().setTimeouts({ script: 10000, pageLoad: 15000 });
    // The window's height above its page (a tool bar), to size the page.
    const rect = await driver.manage().window().setRect({ width: 1024, height: 768 });
    const chrome = rect.height - await driver.executeScript('return innerHeight');
    await driver.get(blank);
    return { driver, server, xvfb, chrome, blank, busy: false };
  };
  const session = (args) => {
    const key = JSON.stringify(args);
    if (!sessions.has(key))
      sessions.set(key, startSession(args));
    return sessions.get(key);
  };
  await session([]);

  return {
    async open(options) {
      if (options.forcedColors === 'active')
        throw new Error(`${webkitCannot.forcedColors}: check can.forcedColors`);
      const args = [
        ...(options.colorScheme === 'dark' ? ['--dark-mode'] : []),
        ...(options.javaScriptEnabled ? [] : ['--enable-javascript-markup=false']),
      ];
      const s = await session(args);
      if (s.busy)
        throw new Error('WebKit shows one page at a time: close the other page first');
      s.busy = true;
      const page = new WebKitPage(s, Command, Name);
      try {
        await page.setViewportSize({ width: options.width, height: options.height });
      } catch (error) {
        s.busy = false;
        throw error;
      }
      return page;
    },
    async close() {
      for (const s of await Promise.allSettled(sessions.values())) {
        if (s.status !== 'fulfilled')
          continue;
        await s.value.driver.quit().catch(() => {});
        await stop(s.value.server.child);
        await stop(s.value.xvfb?.child);
      }
      await new Promise((resolve) => blankServer.close(resolve));
    },
  };
}

class WebKitPage {
  #s;
  #driver;
  #Command;
  #Name;
  #viewport;
  #fits = true; // the window can be as narrow as the viewport
  #framed = false; // the page is shown in the iframe
  #pointer = { x: 0, y: 0 };
  #wheels = 0;

  constructor(session, Command, Name) {
    this.#s = session;
    this.#driver = session.driver;
    this.#Command = Command;
    this.#Name = Name;
  }

  async goto(url) {
    if (this.#fits) {
      if (this.#framed)
        await this.#driver.switchTo().defaultContent();
      this.#framed = false;
      await this.#driver.get(url);
      return;
    }
    if (this.#framed)
      await this.#driver.switchTo().defaultContent();
    else
      await this.#driver.get(this.#s.blank);
    await this.#driver.executeAsyncScript(FRAME, url, this.#viewport.width, this.#viewport.height);
    await this.#driver.switchTo().frame(await this.#driver.findElement({ css: 'iframe' }));
    this.#framed = true;
  }

  async call(source, arg) {
    const result = await this.#driver.executeAsyncScript(CALL.replace('SOURCE', () => source),
      arg !== undefined, arg === undefined ? null : arg);
    if ('error' in result)
      throw new Error(`evaluate failed: ${result.error}`);
    return result.undefined ? undefined : result.value;
  }

  async run(source) {
    await this.#driver.executeScript(source);
  }

  #actions(sequences) {
    return this.#driver.execute(new this.#Command(this.#Name.ACTIONS).setParameter('actions', sequences));
  }

  async press(name) {
    const { modifiers, key } = parseKey(name);
    const down = [...modifiers, key].map((k) => ({ type: 'keyDown', value: webdriverKey(k) }));
    const up = [...modifiers, key].reverse().map((k) => ({ type: 'keyUp', value: webdriverKey(k) }));
    await this.#actions([{ type: 'key', id: 'keyboard', actions: [...down, ...up] }]);
  }

  #mouse(x, y, ...then) {
    this.#pointer = { x: Math.round(x), y: Math.round(y) };
    return this.#actions([{
      type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
      actions: [{ type: 'pointerMove', ...this.#pointer, origin: 'viewport', duration: 0 }, ...then],
    }]);
  }

  click(x, y) {
    return this.#mouse(x, y, { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 });
  }

  move(x, y) {
    return this.#mouse(x, y);
  }

  // A wheel used again by the same name is not heard: each turn is a new
  // one.
  wheel(deltaX, deltaY) {
    return this.#actions([{
      type: 'wheel', id: `wheel${++this.#wheels}`,
      actions: [{ type: 'scroll', ...this.#pointer, deltaX, deltaY, origin: 'viewport' }],
    }]);
  }

  async tap() {
    throw new Error(`${webkitCannot.tap}: check can.tap`);
  }

  async setViewportSize({ width, height }) {
    this.#viewport = { width, height };
    const rect = await this.#driver.manage().window().setRect({ width, height: height + this.#s.chrome });
    const fits = rect.width === width && rect.height === height + this.#s.chrome;
    if (this.#framed) {
      await this.#driver.switchTo().defaultContent();
      await this.#driver.executeAsyncScript(FRAME, '', width, height);
      await this.#driver.switchTo().frame(await this.#driver.findElement({ css: 'iframe' }));
    } else if (!fits && !await this.#blank()) {
      throw new Error(`WebKit's window is at least ${rect.width} x ${rect.height - this.#s.chrome} px: `
        + 'open the page at the narrower size rather than narrowing it');
    }
    this.#fits = fits;
  }

  async #blank() {
    return (await this.#driver.getCurrentUrl()) === this.#s.blank;
  }

  async screenshot(path) {
    let png;
    if (this.#framed) {
      await this.#driver.switchTo().defaultContent();
      const frame = await this.#driver.findElement({ css: 'iframe' });
      png = await frame.takeScreenshot();
      await this.#driver.switchTo().frame(frame);
    } else {
      png = await this.#driver.takeScreenshot();
    }
    writeFileSync(path, Buffer.from(png, 'base64'));
  }

  url() {
    return this.#driver.executeScript('return location.href');
  }

  driverErrors() {
    return [];
  }

  // Leaves the window blank, its storage and cookies cleared, for the next
  // page.
  async close() {
    try {
      await this.#driver.executeScript('try { localStorage.clear(); sessionStorage.clear(); } catch {}');
      await this.#driver.manage().deleteAllCookies().catch(() => {});
      await this.#driver.execute(new this.#Command(this.#Name.CLEAR_ACTIONS)).catch(() => {});
      if (this.#framed)
        await this.#driver.switchTo().defaultContent();
      await this.#driver.get(this.#s.blank);
    } finally {
      this.#s.busy = false;
    }
  }
}
