// The page the suites drive, the same in every engine: a small part of
// Playwright's Page, with the same names and meanings, over what each
// engine's driver can do (chromium.mjs, firefox.mjs, webkit.mjs).

import { mkdirSync } from 'node:fs';
import path from 'node:path';

import { ERRORS_KEY, clearNotedErrors, notedErrors } from './collector.mjs';
import { inState, pointAt, withFind } from './inpage.mjs';

const WAIT = 5000;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// "css >> nth=N" as Playwright writes the Nth match.
function parseSelector(selector) {
  const match = /^(.*?)\s*>>\s*nth=(-?\d+)$/.exec(selector);
  return match ? { css: match[1], nth: Number(match[2]) } : { css: selector };
}

const describeQuery = (query) => (query.css !== undefined
  ? query.css + (query.nth !== undefined ? ` >> nth=${query.nth}` : '')
  : `role=${query.role}${query.name !== undefined ? `[name="${query.name}"]` : ''}`
    + (query.nth !== undefined ? ` >> nth=${query.nth}` : ''));

// An element found anew by its query each time it is used.
export class Locator {
  #page;
  #query;

  constructor(page, query) {
    this.#page = page;
    this.#query = query;
  }

  nth(index) {
    return new Locator(this.#page, { ...this.#query, nth: index });
  }

  first() {
    return this.nth(0);
  }

  async click(options = {}) {
    const { x, y } = await this.#page.pointFor(this.#query, options);
    await this.#page.mouse.click(x, y);
  }

  async hover(options = {}) {
    const { x, y } = await this.#page.pointFor(this.#query, options);
    await this.#page.mouse.move(x, y);
  }

  async tap(options = {}) {
    const { x, y } = await this.#page.pointFor(this.#query, options);
    await this.#page.tap(x, y);
  }

  async focus() {
    await this.waitFor({ state: 'attached' });
    await this.#page.evaluate(withFind((query, find) => find(query).focus()), this.#query);
  }

  async textContent() {
    await this.waitFor({ state: 'attached' });
    return this.#page.evaluate(withFind((query, find) => find(query).textContent), this.#query);
  }

  async waitFor({ state = 'visible', timeout = WAIT } = {}) {
    try {
      await this.#page.waitForFunction(withFind(inState), { query: this.#query, state }, { timeout });
    } catch {
      throw new Error(`${describeQuery(this.#query)} is not ${state} after ${timeout} ms`);
    }
  }
}

export class Page {
  #driver;
  #engine;
  #hasTouch;
  #closed = false;

  constructor(driver, engine, { hasTouch = false } = {}) {
    this.#driver = driver;
    this.#engine = engine;
    this.#hasTouch = hasTouch;
    this.keyboard = { press: (key) => driver.press(key) };
    this.mouse = {
      click: (x, y) => driver.click(x, y),
      move: (x, y) => driver.move(x, y),
      wheel: (deltaX, deltaY) => driver.wheel(deltaX, deltaY),
    };
  }

  get engine() {
    return this.#engine;
  }

  // Loads url and resolves after its load event; what went wrong before is
  // forgotten.
  async goto(url) {
    await this.#driver.call(String(clearNotedErrors), ERRORS_KEY).catch(() => {});
    await this.#driver.goto(url);
  }

  // fn, a function, runs in the page with arg; its value (awaited) comes
  // back. Both go as JSON. A string runs as a script, its value dropped.
  async evaluate(fn, arg) {
    if (typeof fn === 'string')
      return this.#driver.run(fn);
    return this.#driver.call(String(fn), arg);
  }

  // Resolves with fn(arg)'s value once it is truthy; rejects after timeout.
  // An error in fn (a page being replaced) counts as not yet.
  async waitForFunction(fn, arg, { timeout = WAIT } = {}) {
    const until = Date.now() + timeout;
    for (;;) {
      let failure = null;
      try {
        const value = await this.evaluate(fn, arg);
        if (value)
          return value;
      } catch (error) {
        failure = error;
      }
      if (Date.now() > until) {
        throw new Error(`waitForFunction: not true after ${timeout} ms: ${String(fn).slice(0, 200)}`
          + (failure ? `\n${failure.message}` : ''));
      }
      await sleep(50);
    }
  }

  // A touch tap at x, y, or on the element a selector names, on a page
  // opened with hasTouch (check can.tap).
  async tap(xOrSelector, y) {
    if (!this.#hasTouch)
      throw new Error('tap: open the page with newPage({ hasTouch: true })');
    if (typeof xOrSelector === 'string')
      return this.locator(xOrSelector).tap();
    return this.#driver.tap(xOrSelector, y);
  }

  setViewportSize(size) {
    return this.#driver.setViewportSize(size);
  }

  async screenshot({ path: file }) {
    mkdirSync(path.dirname(file), { recursive: true });
    await this.#driver.screenshot(file);
  }

  // With TESSARIN_SCREENSHOTS set to a folder, a picture of the page there
  // as NAME-ENGINE.png, for a person to look at; without, nothing.
  async keepScreenshot(name) {
    const folder = process.env.TESSARIN_SCREENSHOTS;
    if (folder)
      await this.screenshot({ path: path.resolve(folder, `${name}-${this.#engine}.png`) });
  }

  // Script errors, console errors, failed loads and policy violations since
  // the last goto.
  async errors() {
    const noted = await this.#driver.call(String(notedErrors), ERRORS_KEY).catch(() => []);
    return [...this.#driver.driverErrors(), ...noted];
  }

  async close() {
    if (!this.#closed) {
      this.#closed = true;
      await this.#driver.close();
    }
  }

  isClosed() {
    return this.#closed;
  }

  // -------------------------------------------------------------------------
  // On elements named by a CSS selector ("css >> nth=N" for the Nth match;
  // open shadow roots searched too): the pointer acts at the element's middle
  // (or options.position from its top-left corner), scrolled into view, once
  // it is shown, still and not covered by another element.

  locator(selector) {
    return new Locator(this, parseSelector(selector));
  }

  getByRole(role, { name, exact = false } = {}) {
    return new Locator(this, { role, name, exact });
  }

  click(selector, options) {
    return this.locator(selector).click(options);
  }

  hover(selector, options) {
    return this.locator(selector).hover(options);
  }

  focus(selector) {
    return this.locator(selector).focus();
  }

  textContent(selector) {
    return this.locator(selector).textContent();
  }

  waitForSelector(selector, options) {
    return this.locator(selector).waitFor(options);
  }

  title() {
    return this.evaluate(() => document.title);
  }

  url() {
    return this.#driver.url();
  }

  async waitForURL(url, { timeout = WAIT } = {}) {
    const matches = (href) => (url instanceof RegExp ? url.test(href) : href === url);
    const until = Date.now() + timeout;
    let href;
    for (;;) {
      href = await this.url().catch(() => '');
      if (matches(href))
        return;
      if (Date.now() > until)
        throw new Error(`waitForURL: ${href} is not ${url} after ${timeout} ms`);
      await sleep(50);
    }
  }

  waitForTimeout(ms) {
    return sleep(ms);
  }

  // Where the pointer acts on the element query names (see pointAt).
  async pointFor(query, { position, timeout = WAIT } = {}) {
    const until = Date.now() + timeout;
    for (;;) {
      let answer;
      try {
        answer = await this.evaluate(withFind(pointAt), { query, position });
      } catch (error) {
        answer = { wait: error.message };
      }
      if (!answer.wait)
        return answer;
      if (Date.now() > until)
        throw new Error(`cannot act on ${describeQuery(query)}: ${answer.wait}`);
      await sleep(50);
    }
  }
}
