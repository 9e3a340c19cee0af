// What both browser suites share: the tools they need, checked with a
// message that says how to get them, and Debian's Chromium started the one
// way this machine allows.

import assert from 'node:assert/strict';
import { existsSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';

export const cli = process.env.TESSARIN_CLI;
export const chromiumPath = process.env.TESSARIN_CHROMIUM || '/usr/bin/chromium';

// Fails the suite's set-up when tessarin-cli or Chromium is missing.
export function requireTools() {
  assert.ok(cli, 'TESSARIN_CLI is not set: run this test through CTest');
  assert.ok(existsSync(cli), `tessarin-cli not found at ${cli}: build the project first`);
  assert.ok(existsSync(chromiumPath),
    `Chromium not found at ${chromiumPath}: install Debian's "chromium" package (tools/test does)`);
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

const contentTypes = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };

// Serves the site folder on 127.0.0.1 like a plain web server: no charset is
// sent, so scripts and style sheets are read in the page's own charset.
// extraHeaders(pathname) adds headers to the answer for a page or file
// (a security policy, say). "?delay=MS" holds the answer back. A missing
// script or style sheet is a 404; any other address a menu links to answers
// with a small landing page, so following a link shows in the page's address.
export function startServer(root, extraHeaders = () => ({})) {
  const srv = createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    const file = path.resolve(root, '.' + decodeURIComponent(url.pathname));
    const ext = path.extname(file).toLowerCase();
    const headers = { 'Cache-Control': 'no-store', ...extraHeaders(url.pathname) };
    const answer = () => {
      if (file.startsWith(root + path.sep) && existsSync(file) && ext in contentTypes) {
        response.writeHead(200, { ...headers, 'Content-Type': contentTypes[ext] });
        response.end(readFileSync(file));
      } else if (ext === '.js' || ext === '.css') {
        response.writeHead(404, { 'Content-Type': 'text/plain' });
        response.end('not found');
      } else {
        response.writeHead(200, { ...headers, 'Content-Type': 'text/html' });
        response.end('<!DOCTYPE html><html lang="en"><title>landed</title><p id="landing">landed</p></html>');
      }
    };
    setTimeout(answer, Number(url.searchParams.get('delay') || 0));
  });
  return new Promise((resolve) => srv.listen(0, '127.0.0.1', () => resolve(srv)));
}

// Collects what a page reports as going wrong: script errors and console
// errors. A test fails when the list it returns is not empty.
export function collectErrors(page) {
  const errors = [];
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error')
      errors.push(`console error: ${message.text()}`);
  });
  return errors;
}

// Closes what a suite's set-up opened.
export async function tearDown({ browser, server, siteRoot }) {
  await browser?.close();
  await new Promise((resolve) => (server ? server.close(resolve) : resolve()));
  if (siteRoot)
    rmSync(siteRoot, { recursive: true, force: true });
}
