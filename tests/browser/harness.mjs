// What the browser suites share: the tools they need, checked with a
// message that says how to get them; the site server; and the browsers.
//
// The classic suite drives Debian's Chromium through playwright-core
// (launchChromium). The modern suites run the same test file in each of
// three engines, one per process, chosen by TESSARIN_ENGINE (chromium,
// firefox or webkit; CTest runs one test per engine and suite), through
// one page API the same in every engine (harness/page.mjs):
//
//   const browser = await launchBrowser();          // this process's engine
//   const page = await browser.newPage({ width: 320, height: 568, hasTouch: true });
//   await page.goto(url);
//   await page.click('#opener');
//   assert.deepEqual(await page.errors(), []);
//
// What an engine's driver cannot do is in `can`; a step that needs it runs
// as a subtest skipped there: t.test('Shift+Tab', { skip: unsupported('shiftTab') }, ...).
// (Not t.skip() halfway through a test: node:test then counts a later
// failure of that test as a skip.)

import assert from 'node:assert/strict';
import { existsSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';

import { chromiumCan, launchChromiumEngine } from './harness/chromium.mjs';
import { collectorSource } from './harness/collector.mjs';
import { firefoxCan, launchFirefoxEngine } from './harness/firefox.mjs';
import { Page } from './harness/page.mjs';
import { listenForErrors } from './harness/pagedriver.mjs';
import { findMiniBrowser, launchWebKitEngine, webkitCan, webkitCannot } from './harness/webkit.mjs';

export const cli = process.env.TESSARIN_CLI;
export const chromiumPath = process.env.TESSARIN_CHROMIUM || '/usr/bin/chromium';
export const firefoxPath = process.env.TESSARIN_FIREFOX || '/usr/bin/firefox-esr';
export const webkitDriverPath = process.env.TESSARIN_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
export const miniBrowserPath = findMiniBrowser();

const ENGINES = { chromium: chromiumCan, firefox: firefoxCan, webkit: webkitCan };

// The engine this process drives.
export const engine = process.env.TESSARIN_ENGINE || 'chromium';
if (!(engine in ENGINES))
  throw new Error(`TESSARIN_ENGINE is "${engine}": one of ${Object.keys(ENGINES).join(', ')}`);

// What this engine's driver can do: shiftTab (a Shift+Tab the page sees as
// one), tap (a touch tap), coarsePointer (a page that matches pointer:
// coarse when newPage asks hasTouch), darkScheme, forcedColors, noScript.
export const can = ENGINES[engine];

// Why this engine cannot do what, or false when it can: the value for a
// subtest's skip option.
export function unsupported(what) {
  if (!(what in can))
    throw new Error(`unsupported("${what}"): the harness knows ${Object.keys(can).join(', ')}`);
  return can[what] ? false : `${engine}: ${webkitCannot[what] || 'cannot'}`;
}

// What each engine needs installed, and the Debian package it comes in.
function engineTools(name) {
  return {
    chromium: [[chromiumPath, 'Chromium', 'chromium']],
    firefox: [[firefoxPath, 'Firefox ESR', 'firefox-esr']],
    webkit: [[webkitDriverPath, 'WebKitWebDriver', 'webkit2gtk-driver'],
      [miniBrowserPath, 'MiniBrowser', 'libwebkit2gtk-4.1-0'],
      ...(process.env.DISPLAY ? [] : [['/usr/bin/Xvfb', 'Xvfb (DISPLAY is not set)', 'xvfb'],
        ['/usr/bin/xdotool', 'xdotool (DISPLAY is not set)', 'xdotool']])],
  }[name];
}

// Fails the suite's set-up when tessarin-cli or the engine is missing.
export function requireTools(name = 'chromium') {
  assert.ok(cli, 'TESSARIN_CLI is not set: run this test through CTest');
  assert.ok(existsSync(cli), `tessarin-cli not found at ${cli}: build the project first`);
  for (const [file, what, pkg] of engineTools(name)) {
    assert.ok(existsSync(file),
      `${what} not found at ${file}: install Debian's "${pkg}" package (tools/test does)`);
  }
}

// Imports an npm module of tests/browser/node_modules, failing with how to
// install it.
export async function importModule(name) {
  try {
    return await import(name);
  } catch (error) {
    throw new Error(`${name} is missing: run "npm ci" in tests/browser (tools/test does)\n`
      + error.message);
  }
}

// Debian's Chromium, headless. Playwright gives it a fresh --user-data-dir
// of its own and never downloads a browser; the flags keep it off a network
// this machine does not have.
export async function launchChromium() {
  const { chromium } = await importModule('playwright-core');
  return chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
}

// One browser of the engine for the suite process, shared by its tests:
// newPage(options) opens a page of the size, colour scheme, forced colours,
// touch screen and scripting asked for (see Page for what a page does), and
// deviceScaleFactor device pixels to a CSS pixel for sharper pictures
// (Chromium and Firefox; WebKit's stay at 1).
export async function launchBrowser(name = engine) {
  requireTools(name);
  let browser;
  if (name === 'chromium') {
    browser = await launchChromiumEngine(launchChromium);
  } else if (name === 'firefox') {
    const puppeteer = (await importModule('puppeteer-core')).default;
    browser = await launchFirefoxEngine(puppeteer, firefoxPath);
  } else {
    const selenium = await importModule('selenium-webdriver');
    browser = await launchWebKitEngine(selenium, { driverPath: webkitDriverPath, miniBrowserPath });
  }
  const pages = new Set();
  return {
    engine: name,
    async newPage({ width = 1024, height = 768, colorScheme = 'light', forcedColors = 'none',
      hasTouch = false, javaScriptEnabled = true, deviceScaleFactor = 1 } = {}) {
      const options = { width, height, colorScheme, forcedColors, hasTouch: !!hasTouch,
        javaScriptEnabled: !!javaScriptEnabled, deviceScaleFactor };
      for (const [option, ability] of [[colorScheme === 'dark', 'darkScheme'],
        [forcedColors === 'active', 'forcedColors'], [!javaScriptEnabled, 'noScript']]) {
        if (option && !ENGINES[name][ability])
          throw new Error(`newPage: ${name} cannot give a page ${ability}; check can.${ability}`);
      }
      const page = new Page(await browser.open(options), name, options);
      pages.add(page);
      return page;
    },
    async close() {
      for (const page of pages)
        await page.close().catch(() => {});
      await browser.close();
    },
  };
}

const contentTypes = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };

// Where the WebKit collector of errors is served (harness/collector.mjs).
const COLLECTOR_PATH = '/.tessarin-harness/collector.js';

// Puts a script that loads the collector first in an HTML page, after its
// doctype and the html and head start tags, so that the page keeps its mode
// and the charset in its meta tag. Works on the bytes, whatever their
// charset.
function withCollector(body) {
  const text = body.toString('latin1');
  const at = /^(?:\s*<!doctype[^>]*>)?(?:\s*<html[^>]*>)?(?:\s*<head[^>]*>)?/i.exec(text)[0].length;
  return Buffer.from(`${text.slice(0, at)}<script src="${COLLECTOR_PATH}"></script>${text.slice(at)}`,
    'latin1');
}

// Serves the site folder on 127.0.0.1 like a plain web server: no charset is
// sent, so scripts and style sheets are read in the page's own charset.
// extraHeaders(pathname) adds headers to the answer for a page or file
// (a security policy, say). "?delay=MS" holds the answer back. A missing
// script or style sheet is a 404; any other address a menu links to answers
// with a small landing page, so following a link shows in the page's address.
// For WebKit, whose driver reports no errors, each page first loads the
// collector of errors (same origin, so a policy must allow 'self' scripts).
export function startServer(root, extraHeaders = () => ({})) {
  const inject = engine === 'webkit';
  const collector = collectorSource({ scriptErrors: true, consoleErrors: true, loadFailures: true });
  const srv = createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    const file = path.resolve(root, '.' + decodeURIComponent(url.pathname));
    const ext = path.extname(file).toLowerCase();
    const headers = { 'Cache-Control': 'no-store', ...extraHeaders(url.pathname) };
    const page = (body) => {
      response.writeHead(200, { ...headers, 'Content-Type': 'text/html' });
      response.end(inject ? withCollector(body) : body);
    };
    const answer = () => {
      if (inject && url.pathname === COLLECTOR_PATH) {
        response.writeHead(200, { 'Cache-Control': 'no-store', 'Content-Type': 'text/javascript' });
        response.end(collector);
      } else if (file.startsWith(root + path.sep) && existsSync(file) && ext === '.html') {
        page(readFileSync(file));
      } else if (file.startsWith(root + path.sep) && existsSync(file) && ext in contentTypes) {
        response.writeHead(200, { ...headers, 'Content-Type': contentTypes[ext] });
        response.end(readFileSync(file));
      } else if (ext === '.js' || ext === '.css') {
        response.writeHead(404, { 'Content-Type': 'text/plain' });
        response.end('not found');
      } else {
        page(Buffer.from('<!DOCTYPE html><html lang="en"><title>landed</title><p id="landing">landed</p></html>'));
      }
    };
    setTimeout(answer, Number(url.searchParams.get('delay') || 0));
  });
  return new Promise((resolve) => srv.listen(0, '127.0.0.1', () => resolve(srv)));
}

// Collects what a Playwright page reports as going wrong: script errors and
// console errors. A test fails when the list it returns is not empty.
export const collectErrors = listenForErrors;

// Closes what a suite's set-up opened.
export async function tearDown({ browser, server, siteRoot }) {
  await browser?.close();
  await new Promise((resolve) => (server ? server.close(resolve) : resolve()));
  if (siteRoot)
    rmSync(siteRoot, { recursive: true, force: true });
}
