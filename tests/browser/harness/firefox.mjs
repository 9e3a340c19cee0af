// Debian's Firefox ESR through puppeteer-core over WebDriver BiDi. Each
// Firefox gets a fresh profile from puppeteer and a fresh browser context
// for each page. The colour scheme, forced colours, a touch screen and
// switched-off JavaScript are preferences of the whole browser here, not of
// a page, so a page that asks for them gets a second Firefox started for
// that set of preferences and kept for later pages that ask the same.

import { collectorSource } from './collector.mjs';
import { parseKey } from './keys.mjs';
import { sharedDriver } from './pagedriver.mjs';

export const firefoxCan = {
  shiftTab: true, tap: true, coarsePointer: true, darkScheme: true, forcedColors: true,
  noScript: true,
};

// Keeps Firefox off the network: no updates, telemetry, safe-browsing
// lists, captive-portal or connectivity checks, prefetching or DNS over
// HTTPS (puppeteer sets most of the others).
const QUIET = {
  'app.update.auto': false,
  'app.update.enabled': false,
  'browser.region.network.url': '',
  'browser.region.update.enabled': false,
  'browser.safebrowsing.provider.google.updateURL': '',
  'browser.safebrowsing.provider.google4.updateURL': '',
  'browser.safebrowsing.provider.mozilla.updateURL': '',
  'browser.topsites.contile.enabled': false,
  'extensions.blocklist.enabled': false,
  'geo.provider.network.url': '',
  'messaging-system.rsexperimentloader.enabled': false,
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
  'network.dns.disablePrefetch': true,
  'network.predictor.enabled': false,
  'network.prefetch-next': false,
  'network.trr.mode': 5,
  'services.settings.server': 'data:,#remote-settings-dummy/v1',
  'toolkit.telemetry.enabled': false,
  'toolkit.telemetry.server': '',
};

// Scrolling by keys and wheel jumps rather than glides, so that a page is
// still when the next step looks at it, as in the other engines here.
const STEADY = {
  'general.smoothScroll': false,
};

// The preferences that give a page what newPage's options ask for.
function variantPrefs({ colorScheme, forcedColors, hasTouch, javaScriptEnabled }) {
  return {
    // 0 dark, 1 light.
    'layout.css.prefers-color-scheme.content-override': colorScheme === 'dark' ? 0 : 1,
    ...(forcedColors === 'active' ? { 'browser.display.document_color_use': 2 } : {}),
    // A coarse pointer without hover, with touch points, as on a phone.
    ...(hasTouch ? {
      'ui.primaryPointerCapabilities': 1, 'ui.allPointerCapabilities': 1,
      'dom.maxtouchpoints.testing.value': 5, 'dom.w3c_touch_events.enabled': 1,
    } : {}),
    ...(javaScriptEnabled ? {} : { 'javascript.enabled': false }),
  };
}

export async function launchFirefoxEngine(puppeteer, executablePath) {
  const instances = new Map(); // variant preferences (JSON) -> Promise<Browser>
  const instance = (prefs) => {
    const variant = JSON.stringify(prefs);
    if (!instances.has(variant)) {
      instances.set(variant, puppeteer.launch({
        browser: 'firefox', executablePath, headless: true,
        extraPrefsFirefox: { ...QUIET, ...STEADY, ...prefs },
        env: { ...process.env, MOZ_REMOTE_SETTINGS_DEVTOOLS: '1' },
      }));
    }
    return instances.get(variant);
  };
  // The ordinary one starts now; a failure to start shows in the set-up.
  await instance(variantPrefs({ javaScriptEnabled: true }));

  return {
    async open(options) {
      const browser = await instance(variantPrefs(options));
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      page.setDefaultTimeout(10000);
      const viewport = ({ width, height }) => page.setViewport({
        width, height, hasTouch: options.hasTouch, deviceScaleFactor: options.deviceScaleFactor,
      });
      await viewport(options);
      // BiDi's log events carry script and console errors, not failed loads.
      await page.evaluateOnNewDocument(collectorSource({ loadFailures: true }));
      return {
        ...sharedDriver(page),
        async press(name) {
          const { modifiers, key } = parseKey(name);
          for (const modifier of modifiers)
            await page.keyboard.down(modifier);
          await page.keyboard.press(key);
          for (const modifier of modifiers.reverse())
            await page.keyboard.up(modifier);
        },
        wheel: (deltaX, deltaY) => page.mouse.wheel({ deltaX, deltaY }),
        setViewportSize: viewport,
        close: () => context.close(),
      };
    },
    async close() {
      const started = await Promise.allSettled(instances.values());
      await Promise.all(started.filter((s) => s.status === 'fulfilled').map((s) => s.value.close()));
    },
  };
}
