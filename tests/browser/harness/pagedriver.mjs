// What a Playwright page (Chromium) and a Puppeteer page (Firefox) do
// alike, with the same calls: the part of an engine's page driver they
// share. The engine modules add the rest.

import { asFunction } from './inpage.mjs';

// Script and console errors as the page reports them.
export function listenForErrors(page) {
  const errors = [];
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error')
      errors.push(`console error: ${message.text()}`);
  });
  return errors;
}

export function sharedDriver(page) {
  const errors = listenForErrors(page);
  return {
    async goto(url) {
      errors.length = 0;
      await page.goto(url);
    },
    call: (source, arg) => page.evaluate(asFunction(source), arg),
    run: (source) => page.evaluate(source).then(() => undefined),
    click: (x, y) => page.mouse.click(x, y),
    move: (x, y) => page.mouse.move(x, y),
    tap: (x, y) => page.touchscreen.tap(x, y),
    screenshot: (path) => page.screenshot({ path }),
    url: async () => page.url(),
    driverErrors: () => [...errors],
  };
}
