// Debian's Chromium through playwright-core: one headless browser, a fresh
// browser context (its own storage, viewport and media) for each page.

import { collectorSource } from './collector.mjs';

// Every media and input setting is a context option here.
export const chromiumCan = {
  shiftTab: true, tap: true, coarsePointer: true, darkScheme: true, forcedColors: true,
  noScript: true,
};

// Script and console errors as Playwright reports them.
export function listenForErrors(page) {
  const errors = [];
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error')
      errors.push(`console error: ${message.text()}`);
  });
  return errors;
}

export async function launchChromiumEngine(launchChromium, asFunction) {
  const browser = await launchChromium();
  return {
    async open({ width, height, ...options }) {
      // colorScheme, forcedColors, hasTouch, javaScriptEnabled, deviceScaleFactor
      const context = await browser.newContext({ viewport: { width, height }, ...options });
      context.setDefaultTimeout(10000);
      await context.addInitScript({ content: collectorSource() });
      const page = await context.newPage();
      const errors = listenForErrors(page);
      return {
        async goto(url) {
          errors.length = 0;
          await page.goto(url);
        },
        call: (source, arg) => page.evaluate(asFunction(source), arg),
        run: (source) => page.evaluate(source).then(() => undefined),
        press: (key) => page.keyboard.press(key),
        click: (x, y) => page.mouse.click(x, y),
        move: (x, y) => page.mouse.move(x, y),
        wheel: (dx, dy) => page.mouse.wheel(dx, dy),
        tap: (x, y) => page.touchscreen.tap(x, y),
        setViewportSize: (size) => page.setViewportSize(size),
        screenshot: (path) => page.screenshot({ path }),
        url: async () => page.url(),
        driverErrors: () => [...errors],
        close: () => context.close(),
      };
    },
    close: () => browser.close(),
  };
}
