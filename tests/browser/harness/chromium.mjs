// Debian's Chromium through playwright-core: one headless browser, a fresh
// browser context (its own storage, viewport and media) for each page.

import { collectorSource } from './collector.mjs';
import { sharedDriver } from './pagedriver.mjs';

// Every media and input setting is a context option here.
export const chromiumCan = {
  shiftTab: true, tap: true, coarsePointer: true, darkScheme: true, forcedColors: true,
  noScript: true,
};

export async function launchChromiumEngine(launchChromium) {
  const browser = await launchChromium();
  return {
    async open({ width, height, ...options }) {
      // colorScheme, forcedColors, hasTouch, javaScriptEnabled, deviceScaleFactor
      const context = await browser.newContext({ viewport: { width, height }, ...options });
      context.setDefaultTimeout(10000);
      await context.addInitScript({ content: collectorSource() });
      const page = await context.newPage();
      return {
        ...sharedDriver(page),
        press: (key) => page.keyboard.press(key),
        wheel: (dx, dy) => page.mouse.wheel(dx, dy),
        setViewportSize: (size) => page.setViewportSize(size),
        close: () => context.close(),
      };
    },
    close: () => browser.close(),
  };
}
