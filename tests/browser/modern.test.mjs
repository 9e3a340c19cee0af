// Drives menus written in the modern profile in a real browser, Chromium,
// Firefox or WebKit as TESSARIN_ENGINE says (harness.mjs): pages written
// today (a doctype, UTF-8, a strict Content-Security-Policy, defer or async
// scripts, several menus, a phone) and a page written for the classic files.
//
// Needs: TESSARIN_CLI (the tessarin-cli executable), the engine's browser
// (harness.mjs: requireTools), and the npm modules of
// tests/browser/node_modules ("npm ci" there; tools/test does it). Any of
// them missing fails the run. With TESSARIN_UPDATE_SCREENSHOT=1 the phone test
// in Chromium also rewrites docs/modern-phone.png; with
// TESSARIN_SCREENSHOTS=DIR it leaves a picture of the phone per engine there.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import {
  can, cli, engine, launchBrowser, requireTools, startServer, tearDown, unsupported,
} from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const docsDir = process.env.TESSARIN_DOCS_DIR || path.join(here, '..', '..', 'docs');

const CSP = "default-src 'self'";
const YELLOW = 'rgb(255, 255, 0)';
const RED = 'rgb(204, 0, 0)';
const GREY = 'rgb(207, 207, 207)';
const NAVY = 'rgb(0, 0, 128)';
const RESTING = { color: NAVY, background: GREY, decoration: 'none' };
const MARKED = { color: RED, background: YELLOW, decoration: 'underline' };

// The menus, as the web author typed them into the program.
const SITE = {
  name: 'Menu1', left: '10', top: '20',
  elements: [
    ['Главная', 'index.html'], ['Новости', 'news.html'],
    ['О нас', 'about.html'], ['Контакты', 'contacts.html'],
  ],
};
// Names that break the classic files: a window property, a CSS-looking name,
// a blank (no Show + NAME function for the last two), LEFT/TOP with a unit.
const AWKWARD = [
  { name: 'top', left: '0', top: '4', elements: [['Top one', 'top1.html'], ['Top two', 'top2.html']] },
  { name: 'status', left: '10px', top: ' 7', elements: [['Status', 'status.html']] },
  { name: 'main-menu', left: 'x', top: '', elements: [['Main', 'main.html']] },
  { name: 'Меню 2', left: '3', top: '3', elements: [['Второе', 'second.html']] },
];
// Captions are HTML text and links are href values, as in the classic files.
const MARKUP = {
  name: 'Markup', left: '0', top: '0',
  elements: [
    ['<b>Sale</b>', 'sale.html'],
    ['&#9733; Stars', 'a.html?x=1&amp;y=2'],
    ['Legacy', 'q.html?a=1&copy=2'],
    ['Quote " and \\', 'say "hi".html'],
  ],
  shown: [
    { html: '<b>Sale</b>', text: 'Sale', href: 'sale.html' },
    { html: '★ Stars', text: '★ Stars', href: 'a.html?x=1&y=2' },
    // In an attribute, a legacy reference followed by "=" is not decoded.
    { html: 'Legacy', text: 'Legacy', href: 'q.html?a=1&copy=2' },
    { html: 'Quote " and \\', text: 'Quote " and \\', href: 'say "hi".html' },
  ],
};
// A name outside Windows-1251, kept by the menu file as character references
// and read back as typed; and a name with quotes and a backslash.
const REFERENCE_NAME = { name: '&#33756;&#21333;', left: '0', top: '0', elements: [['One', '1.html']] };
const QUOTED_NAME = { name: 'a"b\\c\'d', left: '0', top: '0', elements: [['Two', '2.html']] };

let axeSource;
let browser;
let server;
let siteRoot;
let baseUrl;

// ---------------------------------------------------------------------------
// Set-up: tools, menu files, the modern files, pages, a web server, a browser.

// Writes the three modern files (and a page) of the menu file hmu into dir as
// base.js, base.css, base-behaviour.js (and base.html). The one place that
// knows which program writes them.
function makeModernFiles(hmu, dir, base) {
  const file = (suffix) => path.join(dir, base + suffix);
  try {
    execFileSync(cli, ['generate', hmu, '--profile', 'modern', '--markup', file('.js'),
      '--style', file('.css'), '--behaviour', file('-behaviour.js'), '--page', file('.html')],
    { stdio: 'pipe' });
  } catch (error) {
    throw new Error(`tessarin-cli failed: ${error.stderr || error.message}`);
  }
}

// Windows-1251 bytes of text; other characters as the program writes them,
// character references.
const cp1251 = new Map(Array.from(
  new TextDecoder('windows-1251').decode(Uint8Array.from({ length: 256 }, (_, i) => i)),
  (c, i) => [c, i]));
function encodeCp1251(text) {
  const bytes = [];
  for (const c of text) {
    if (cp1251.has(c))
      bytes.push(cp1251.get(c));
    else
      bytes.push(...Buffer.from(`&#${c.codePointAt(0)};`, 'latin1'));
  }
  return Buffer.from(bytes);
}

// A menu file as the program saves it, and the modern files made from it.
function writeMenu(menu, dir, base) {
  mkdirSync(dir, { recursive: true });
  const lines = [`NAME_ID=${menu.name}`, `LEFT=${menu.left}`, `TOP=${menu.top}`,
    ...menu.elements.map(([caption, link]) => `${caption}   {${link}}`)];
  const hmu = path.join(dir, `${base}.hmu`);
  writeFileSync(hmu, encodeCp1251(lines.map((l) => `${l}\r\n`).join('')));
  makeModernFiles(hmu, dir, base);
}

const escapeHtml = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;')
  .replace(/>/g, '&gt;').replace(/"/g, '&quot;');

// A page written today, as UTF-8: head holds the style sheets and scripts.
// Style goes in page.css beside it (no inline style under the policy).
function writePage(file, { head, body }) {
  const page = ['<!DOCTYPE html>', '<html lang="ru">', '<head>', '<meta charset="utf-8">',
    '<meta name="viewport" content="width=device-width, initial-scale=1">',
    '<title>Страница</title>', '<link rel="stylesheet" href="page.css">',
    ...head, '</head>', '<body>', ...body, '</body>', '</html>', ''].join('\n');
  writeFileSync(file, page);
}

const includes = (base, how = 'defer') => [
  `<link rel="stylesheet" href="${base}.css">`,
  `<script src="${base}-behaviour.js" ${how}></script>`,
  `<script src="${base}.js" ${how}></script>`,
];

function writeSite() {
  // a. The page from the README: defer, under the policy, opener in a header
  // with a link after it, and some text.
  const contract = path.join(siteRoot, 'contract');
  writeMenu(SITE, contract, 'Menu1');
  writeFileSync(path.join(contract, 'page.css'),
    'header { padding: 40px 0 0 120px; }\n#text { height: 2000px; }\n');
  writePage(path.join(contract, 'index.html'), {
    head: includes('Menu1'),
    body: ['<header><button type="button" id="opener" data-tessarin-opens="Menu1">Меню</button>',
      '<a id="after" href="after.html">Дальше</a></header>',
      '<main><h1>Страница</h1><p id="text">Текст страницы.</p></main>'],
  });

  // b. async scripts; the server holds back one of them so each order is
  // certain.
  for (const [page, late] of [['markup-first', 'behaviour'], ['behaviour-first', 'markup']]) {
    const head = [
      '<link rel="stylesheet" href="Menu1.css">',
      `<script src="Menu1-behaviour.js${late == 'behaviour' ? '?delay=400' : ''}" async></script>`,
      `<script src="Menu1.js${late == 'markup' ? '?delay=400' : ''}" async></script>`,
    ];
    writePage(path.join(contract, `${page}.html`), {
      head,
      body: ['<header><button type="button" id="opener" data-tessarin-opens="Menu1">Меню</button></header>',
        '<main><h1>Async</h1></main>'],
    });
  }

  // c. Four menus on one page, each with its own copy of the style sheet and
  // behaviour script, and one markup script included twice.
  const many = path.join(siteRoot, 'many');
  AWKWARD.forEach((menu, i) => writeMenu(menu, many, `m${i}`));
  writeFileSync(path.join(many, 'page.css'), 'header button { margin: 30px 40px; }\n');
  writePage(path.join(many, 'index.html'), {
    head: [...AWKWARD.flatMap((_, i) => includes(`m${i}`)), '<script src="m0.js" defer></script>'],
    body: ['<header>',
      ...AWKWARD.map((menu, i) => `<button type="button" id="opener${i}" data-tessarin-opens="${escapeHtml(menu.name)}">${i}</button>`),
      '</header>', '<main><h1>Menus</h1><p id="away">Текст.</p></main>'],
  });

  // d. A phone: a fixed header with the opener at its right end, a long page
  // with a second opener far down.
  const phone = path.join(siteRoot, 'phone');
  writeMenu({ ...SITE, left: '40', top: '4' }, phone, 'Menu1');
  writeFileSync(path.join(phone, 'page.css'), [
    'body { margin: 0; font-family: sans-serif; }',
    'header { position: fixed; top: 0; left: 0; right: 0; height: 48px; background: #333;',
    '  display: flex; justify-content: space-between; align-items: center; padding: 0 8px; }',
    'header h1 { color: white; font-size: 18px; margin: 0; }',
    'header button { min-width: 64px; min-height: 36px; }',
    'main { padding: 56px 8px 0; }',
    'main p { margin: 0 0 16px; }',
    '#lower { display: block; margin: 0 0 24px; min-height: 36px; }',
    '#filler { height: 1600px; }', ''].join('\n'));
  const words = 'Текст страницы, который листают на телефоне. ';
  writePage(path.join(phone, 'index.html'), {
    head: includes('Menu1'),
    body: ['<header><h1>Сайт</h1>',
      '<button type="button" id="opener" data-tessarin-opens="Menu1">Меню</button></header>',
      '<main>', ...Array.from({ length: 12 }, () => `<p>${words.repeat(3)}</p>`),
      '<button type="button" id="lower" data-tessarin-opens="Menu1">Меню внизу</button>',
      '<div id="filler"></div>', '</main>'],
  });

  // e. A page written for the classic files, as in the README, with the
  // modern files.
  const classic = path.join(siteRoot, 'classic');
  writeMenu({ ...SITE, elements: [['Home', 'index.html'], ['News', 'news.html']] }, classic, 'Menu1');
  writeFileSync(path.join(classic, 'page.html'), [
    '<html>', '<head>', '<meta charset="windows-1251">',
    '<link rel="stylesheet" href="Menu1.css">', '<script src="Menu1-behaviour.js"></script>',
    '</head>', '<body>',
    '<p style="position:absolute; left:600px; top:10px">',
    '<a id="opener" href="#" onclick="ShowMenu1(); return false;">Menu</a></p>',
    '<script src="Menu1.js"></script>',
    '<div style="height:3000px"></div>',
    '</body>', '</html>', ''].join('\r\n'), 'latin1');

  // f. Captions with markup, links with references, names that are no
  // identifiers.
  const markup = path.join(siteRoot, 'markup');
  writeMenu(MARKUP, markup, 'markup');
  writeMenu(REFERENCE_NAME, markup, 'reference');
  writeMenu(QUOTED_NAME, markup, 'quoted');
  writePage(path.join(markup, 'index.html'), {
    head: [...includes('markup'), ...includes('reference'), ...includes('quoted')],
    body: ['<main><h1>Markup</h1>',
      ...[MARKUP, REFERENCE_NAME, QUOTED_NAME].map((menu, i) =>
        `<p><button type="button" id="opener${i}" data-tessarin-opens="${escapeHtml(menu.name)}">${i}</button></p>`),
      '</main>'],
  });
  writePage(path.join(markup, 'openers.html'), {
    head: [...includes('markup'), ...includes('quoted')],
    body: ['<main><h1>Openers</h1>',
      `<p><span id="span" data-tessarin-opens="${MARKUP.name}">Menu</span></p>`,
      `<p><a id="link" href="#elsewhere" data-tessarin-opens="${escapeHtml(QUOTED_NAME.name)}">Menu</a></p>`,
      '<div id="filler"></div></main>'],
  });
  writeFileSync(path.join(markup, 'page.css'), '#filler { height: 3000px; }\n');
}

before(async () => {
  requireTools(engine);
  try {
    axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
  } catch (error) {
    throw new Error('axe-core is missing: run "npm ci" in tests/browser (tools/test does)\n'
      + error.message);
  }

  siteRoot = mkdtempSync(path.join(tmpdir(), 'tessarin-modern-'));
  writeSite();
  // The security policy is on every page outside classic/.
  server = await startServer(siteRoot,
    (pathname) => (pathname.startsWith('/classic/') ? {} : { 'Content-Security-Policy': CSP }));
  baseUrl = `http://127.0.0.1:${server.address().port}`;
  browser = await launchBrowser();
});

after(() => tearDown({ browser, server, siteRoot }));

// Runs body with a fresh page and fails the test if the page logged a
// script or console error or reported a policy violation meanwhile.
async function withPage(body, pageOptions = {}) {
  const page = await browser.newPage(pageOptions);
  try {
    await body(page);
    assert.deepEqual(await page.errors(), [], 'the page logged errors or policy violations');
  } finally {
    await page.close();
  }
}

// ---------------------------------------------------------------------------
// Helpers on the page.

async function openPage(page, url) {
  await page.goto(url);
}

// What a menu and its openers show. Names are looked up by id, whatever
// characters they hold.
function menuState(page, name) {
  return page.evaluate((id) => {
    const menu = document.getElementById(id);
    const rect = (e) => { const r = e.getBoundingClientRect(); return { x: r.left, y: r.top, right: r.right, bottom: r.bottom }; };
    const openers = [...document.querySelectorAll('[data-tessarin-opens]')]
      .filter((o) => o.dataset.tessarinOpens === id);
    return {
      count: [...document.querySelectorAll('[id]')].filter((e) => e.id === id).length,
      hidden: !menu.matches(':popover-open'),
      display: getComputedStyle(menu).display,
      box: rect(menu),
      openers: openers.map((o) => ({
        expanded: o.getAttribute('aria-expanded'), box: rect(o),
        // The name of the menu whose element holds what aria-controls points at.
        controls: document.getElementById(o.getAttribute('aria-controls'))?.closest('.tessarin-menu')?.id,
      })),
      captions: [...menu.querySelectorAll('a')].map((a) => a.textContent),
    };
  }, name);
}

function assertNear(actual, expected, message) {
  assert.ok(Math.abs(actual - expected) < 0.5, `${message}: ${actual}, expected ${expected}`);
}

// The menu's top-left corner is LEFT, TOP from the opener's bottom-left.
function assertPlacedFrom(state, opener, left, top) {
  assertNear(state.box.x, opener.box.x + left, 'menu left');
  assertNear(state.box.y, opener.box.bottom + top, 'menu top');
}

// Waits until the page has stopped scrolling.
async function settled(page) {
  let last = -1;
  for (let y = await page.evaluate(() => scrollY); y !== last; y = await page.evaluate(() => scrollY)) {
    last = y;
    await page.waitForTimeout(100);
  }
}

function activeElement(page) {
  return page.evaluate(() => {
    const e = document.activeElement;
    return e.id || (e.closest('.tessarin-menu') ? `${e.closest('.tessarin-menu').id}:${e.textContent}` : e.tagName);
  });
}

function linkLook(page, name, index) {
  return page.evaluate(([id, i]) => {
    const style = getComputedStyle(document.getElementById(id).querySelectorAll('a')[i]);
    return { color: style.color, background: style.backgroundColor, decoration: style.textDecorationLine };
  }, [name, index]);
}

// axe-core's findings on the elements the selectors match, or on the whole
// page. axe is evaluated by the test driver, outside the page's policy.
async function axeViolations(page, selectors = null) {
  if (!await page.evaluate(() => typeof window.axe === 'object'))
    await page.evaluate(axeSource);
  return page.evaluate(async (list) => {
    const context = list ? { include: list.flatMap((s) => [...document.querySelectorAll(s)]) } : document;
    const result = await window.axe.run(context, { resultTypes: ['violations'] });
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  }, selectors);
}

// ---------------------------------------------------------------------------
// a. The page from the README, under the policy.

test('contract page: a click opens the menu below the opener and closes it again', async () => {
  await withPage(async (page) => {
    await openPage(page, `${baseUrl}/contract/index.html`);
    let state = await menuState(page, 'Menu1');
    assert.equal(state.count, 1);
    assert.equal(state.hidden, true);
    assert.equal(state.display, 'none');
    assert.deepEqual(state.captions, SITE.elements.map(([caption]) => caption));
    assert.deepEqual(state.openers.map((o) => [o.expanded, o.controls]), [['false', 'Menu1']]);

    await page.click('#opener');
    state = await menuState(page, 'Menu1');
    assert.equal(state.hidden, false);
    assert.equal(state.openers[0].expanded, 'true');
    assertPlacedFrom(state, state.openers[0], 10, 20);

    await page.click('#opener');
    state = await menuState(page, 'Menu1');
    assert.equal(state.hidden, true);
    assert.equal(state.openers[0].expanded, 'false');
  });
});

test('contract page: the scripts add no globals but Tessarin, TessarinMenus and ShowMenu1', async () => {
  await withPage(async (page) => {
    const globals = () => Object.getOwnPropertyNames(window);
    await openPage(page, `${baseUrl}/contract/landing.html`);
    const before = new Set(await page.evaluate(globals));
    await openPage(page, `${baseUrl}/contract/index.html`);
    await page.click('#opener');
    const added = (await page.evaluate(globals)).filter((name) => !before.has(name));
    assert.deepEqual(added.sort(), ['ShowMenu1', 'Tessarin', 'TessarinMenus']);
  });
});

test('contract page: a click elsewhere closes the menu, a click on a link follows it', async () => {
  await withPage(async (page) => {
    await openPage(page, `${baseUrl}/contract/index.html`);
    await page.click('#opener');
    await page.click('#text', { position: { x: 400, y: 300 } });
    assert.equal((await menuState(page, 'Menu1')).hidden, true);

    await page.click('#opener');
    await page.locator('#Menu1 a').nth(1).click();
    await page.waitForURL(`${baseUrl}/contract/news.html`);
  });
});

test('contract page: Enter and Space open and close; focus moves into the menu and back', async () => {
  await withPage(async (page) => {
    await openPage(page, `${baseUrl}/contract/index.html`);
    await page.keyboard.press('Tab');
    assert.equal(await activeElement(page), 'opener');

    for (const key of ['Enter', ' ']) {
      await page.keyboard.press(key);
      let state = await menuState(page, 'Menu1');
      assert.equal(state.hidden, false, `${key} opens`);
      assert.equal(state.openers[0].expanded, 'true');
      assert.equal(await activeElement(page), 'Menu1:Главная', 'the first link has focus');

      await page.keyboard.press('Escape');
      state = await menuState(page, 'Menu1');
      assert.equal(state.hidden, true, 'Escape closes');
      assert.equal(state.openers[0].expanded, 'false');
      assert.equal(await activeElement(page), 'opener', 'Escape returns focus to the opener');
    }
  });
});

test('contract page: arrow keys, Home and End move between links; Tab out closes', async (t) => {
  await withPage(async (page) => {
    await openPage(page, `${baseUrl}/contract/index.html`);
    // Outside a menu the keys are the page's.
    await page.keyboard.press('ArrowDown');
    await page.waitForFunction(() => scrollY > 0);
    await settled(page);
    await page.evaluate(() => scrollTo(0, 0));

    await page.focus('#opener');
    await page.keyboard.press('Enter');
    const steps = [
      ['ArrowDown', 'Новости'], ['ArrowDown', 'О нас'], ['ArrowUp', 'Новости'],
      ['End', 'Контакты'], ['ArrowDown', 'Контакты'], ['Home', 'Главная'], ['ArrowUp', 'Главная'],
    ];
    for (const [key, caption] of steps) {
      await page.keyboard.press(key);
      assert.equal(await activeElement(page), `Menu1:${caption}`, `after ${key}`);
    }
    assert.equal(await page.evaluate(() => scrollY), 0, 'the keys do not scroll the page');

    // Tab walks the links, then leaves the menu for what follows the opener.
    for (const [caption] of SITE.elements.slice(1)) {
      await page.keyboard.press('Tab');
      assert.equal(await activeElement(page), `Menu1:${caption}`);
    }
    await page.keyboard.press('Tab');
    assert.equal(await activeElement(page), 'after');
    assert.equal((await menuState(page, 'Menu1')).hidden, true, 'Tab out of the menu closes it');

    // Shift+Tab out of the first link lands on the opener, the menu closed.
    await t.test('Shift+Tab', { skip: unsupported('shiftTab') }, async () => {
      await page.focus('#opener');
      await page.keyboard.press('Space');
      await page.keyboard.press('Shift+Tab');
      assert.equal(await activeElement(page), 'opener');
      const state = await menuState(page, 'Menu1');
      assert.equal(state.hidden, true);
      assert.equal(state.openers[0].expanded, 'false');
    });
  });
});

test('contract page: the classic look, marked under the pointer and on keyboard focus', async (t) => {
  await withPage(async (page) => {
    await openPage(page, `${baseUrl}/contract/index.html`);
    await page.click('#opener');
    const look = await page.evaluate(() => {
      const menu = getComputedStyle(document.getElementById('Menu1'));
      const link = getComputedStyle(document.querySelector('#Menu1 a'));
      return {
        border: [menu.borderTopColor, menu.borderLeftColor, menu.borderRightColor, menu.borderBottomColor],
        borderStyle: menu.borderTopStyle, borderWidth: menu.borderTopWidth,
        padding: [link.paddingLeft, link.paddingRight],
      };
    });
    assert.deepEqual(look, {
      border: ['rgb(239, 239, 239)', 'rgb(239, 239, 239)', 'rgb(80, 80, 80)', 'rgb(80, 80, 80)'],
      borderStyle: 'solid', borderWidth: '1px', padding: ['5px', '5px'],
    });
    // A mouse click puts focus on the first link without marking it.
    for (let i = 0; i < SITE.elements.length; ++i)
      assert.deepEqual(await linkLook(page, 'Menu1', i), RESTING, `link ${i} at rest`);

    await page.locator('#Menu1 a').nth(2).hover();
    assert.deepEqual(await linkLook(page, 'Menu1', 2), MARKED, 'under the pointer');
    await page.locator('#Menu1 a').nth(1).hover();
    assert.deepEqual(await linkLook(page, 'Menu1', 2), RESTING, 'after the pointer left');

    // The menu stays open when the pointer leaves it.
    await page.mouse.move(600, 600);
    await page.waitForTimeout(500);
    assert.equal((await menuState(page, 'Menu1')).hidden, false);
    await page.keyboard.press('ArrowDown');
    assert.deepEqual(await linkLook(page, 'Menu1', 1), MARKED, 'focused from the keyboard');
    assert.deepEqual(await linkLook(page, 'Menu1', 0), RESTING);
  });
});

test('contract page: axe finds no violation in the menu and its opener, closed or open', async (t) => {
  await withPage(async (page) => {
    await openPage(page, `${baseUrl}/contract/index.html`);
    assert.deepEqual(await axeViolations(page, ['#opener', '#Menu1']), [], 'closed');
    await page.click('#opener');
    await page.mouse.move(600, 600);
    assert.deepEqual(await axeViolations(page, ['#opener', '#Menu1']), [], 'open');
    await page.keyboard.press('ArrowDown');
    assert.deepEqual(await linkLook(page, 'Menu1', 1), MARKED, 'a link marked');
    assert.deepEqual(await axeViolations(page, ['#opener', '#Menu1']), [], 'open, a link marked');
  });
});

// ---------------------------------------------------------------------------
// b. async scripts, in either order.

test('async scripts work in either order', async (t) => {
  for (const order of ['markup-first', 'behaviour-first']) {
    await t.test(order, async () => {
      await withPage(async (page) => {
        await openPage(page, `${baseUrl}/contract/${order}.html`);
        await page.waitForSelector('#Menu1', { state: 'attached' });
        await page.click('#opener');
        const state = await menuState(page, 'Menu1');
        assert.equal(state.hidden, false);
        assert.equal(state.count, 1);
        assertPlacedFrom(state, state.openers[0], 10, 20);
      });
    });
  }
});

// ---------------------------------------------------------------------------
// c. Four menus with awkward names on one page.

test('menus named top, status, main-menu and "Меню 2" live side by side', async () => {
  await withPage(async (page) => {
    await openPage(page, `${baseUrl}/many/index.html`);
    for (const menu of AWKWARD) {
      const state = await menuState(page, menu.name);
      assert.equal(state.count, 1, `one element with the id ${menu.name}`);
      assert.equal(state.hidden, true);
      assert.deepEqual(state.captions, menu.elements.map(([caption]) => caption));
    }
    assert.deepEqual(await page.evaluate(() => ({
      top: window.top === window, status: typeof window.status,
      showtop: typeof window.Showtop, showstatus: typeof window.Showstatus,
      tessarin: typeof window.Tessarin,
    })), { top: true, status: 'string', showtop: 'function', showstatus: 'function', tessarin: 'object' });

    // Each opener opens its own menu; opening one closes the one open before.
    const positions = [[0, 4], [10, 7], [0, 0], [3, 3]];
    for (const [i, menu] of AWKWARD.entries()) {
      await page.click(`#opener${i}`);
      const state = await menuState(page, menu.name);
      assert.equal(state.hidden, false, `${menu.name} opens`);
      assertPlacedFrom(state, state.openers[0], ...positions[i]);
      for (const other of AWKWARD.filter((m) => m !== menu))
        assert.equal((await menuState(page, other.name)).hidden, true, `${other.name} is closed`);
    }
    await page.click('#away');
    assert.equal((await menuState(page, AWKWARD[3].name)).hidden, true);

    // Show + NAME(), where NAME is part of an identifier.
    await page.evaluate(() => window.Showtop());
    assert.equal((await menuState(page, 'top')).hidden, false);
    await page.evaluate(() => window.Showtop());
    assert.equal((await menuState(page, 'top')).hidden, true);
  });
});

// ---------------------------------------------------------------------------
// d. A phone.

const PHONE = { width: 320, height: 568, hasTouch: true, deviceScaleFactor: 2 };

function assertInViewport(state, message) {
  assert.ok(state.box.x >= 0 && state.box.y >= 0 && state.box.right <= 320 && state.box.bottom <= 568,
    `${message}: ${JSON.stringify(state.box)}`);
}

test('phone: a tap opens the menu inside the viewport, a tap elsewhere closes it', async (t) => {
  await withPage(async (page) => {
    // Where the driver sends no touch, a click stands in for each tap.
    const tap = (selector) => (can.tap ? page.tap(selector) : page.click(selector));
    if (!can.tap)
      t.diagnostic(`clicks instead of taps: ${unsupported('tap')}`);
    await openPage(page, `${baseUrl}/phone/index.html`);
    await page.evaluate(() => scrollTo(0, 700));

    // The opener at the header's right end: the menu moves left to fit, and
    // stays with the fixed header while the page scrolls.
    await tap('#opener');
    let state = await menuState(page, 'Menu1');
    assert.equal(state.hidden, false);
    assertInViewport(state, 'from the header');
    const opener = state.openers.find((o) => o.expanded === 'true');
    assert.ok(state.box.x < opener.box.x + 40, 'moved left of LEFT');
    assertNear(state.box.y, opener.box.bottom + 4, 'below the opener');
    await page.keepScreenshot('modern-phone');
    if (process.env.TESSARIN_UPDATE_SCREENSHOT === '1' && engine === 'chromium') {
      mkdirSync(docsDir, { recursive: true });
      await page.screenshot({ path: path.join(docsDir, 'modern-phone.png') });
    }
    await page.evaluate(() => scrollBy(0, 300));
    await page.waitForFunction(() => scrollY === 1000);
    const scrolled = await menuState(page, 'Menu1');
    assert.deepEqual(scrolled.box, state.box, 'the menu stays under the fixed header');

    await tap('main p >> nth=3');
    assert.equal((await menuState(page, 'Menu1')).hidden, true, 'a tap elsewhere closes it');

    // An opener near the viewport's bottom: the menu goes above it.
    await page.evaluate(() => {
      const lower = document.getElementById('lower');
      scrollTo(0, lower.getBoundingClientRect().bottom + scrollY - innerHeight + 8);
    });
    await tap('#lower');
    state = await menuState(page, 'Menu1');
    assert.equal(state.hidden, false);
    assertInViewport(state, 'from the lower opener');
    const lower = state.openers.find((o) => o.expanded === 'true');
    assert.ok(state.box.bottom <= lower.box.y, 'above the lower opener');
    assert.equal(state.openers.filter((o) => o.expanded === 'true').length, 1,
      'only the opener it was opened from is expanded');

    await tap('#Menu1 a >> nth=3');
    await page.waitForURL(`${baseUrl}/phone/contacts.html`);
  }, PHONE);
});

// ---------------------------------------------------------------------------
// e. A page written for the classic files.

test('a page written for the classic files: ShowMenu1() toggles the menu at LEFT, TOP', async () => {
  await withPage(async (page) => {
    await openPage(page, `${baseUrl}/classic/page.html`);
    assert.equal(await page.evaluate(() => document.compatMode), 'BackCompat');
    assert.equal((await menuState(page, 'Menu1')).hidden, true);

    await page.evaluate(() => scrollTo(0, 5));
    await page.click('#opener');
    let state = await menuState(page, 'Menu1');
    assert.equal(state.hidden, false, 'the link opens the menu');
    const scrollY = await page.evaluate(() => scrollY);
    assert.deepEqual([state.box.x, state.box.y + scrollY], [10, 20], 'at LEFT, TOP of the page');
    assert.deepEqual(state.captions, ['Home', 'News']);

    await page.click('#opener');
    assert.equal((await menuState(page, 'Menu1')).hidden, true, 'the link closes it again');
    await page.click('#opener');
    await page.mouse.click(500, 500);
    assert.equal((await menuState(page, 'Menu1')).hidden, true, 'a click elsewhere closes it');

    await page.click('#opener');
    await page.locator('#Menu1 a').nth(1).click();
    await page.waitForURL(`${baseUrl}/classic/news.html`);
  });
});

// ---------------------------------------------------------------------------
// f. Markup in captions, references in links, names that are no identifiers.

test('captions are HTML, links are href values, and any name works', async () => {
  await withPage(async (page) => {
    await openPage(page, `${baseUrl}/markup/index.html`);
    const shown = await page.evaluate(() =>
      [...document.querySelectorAll('#Markup a')].map((a) => ({
        html: a.innerHTML, text: a.textContent, href: a.getAttribute('href'),
      })));
    assert.deepEqual(shown, MARKUP.shown);

    for (const [i, menu] of [MARKUP, REFERENCE_NAME, QUOTED_NAME].entries()) {
      await page.click(`#opener${i}`);
      const state = await menuState(page, menu.name);
      assert.equal(state.count, 1);
      assert.equal(state.hidden, false, `${menu.name} opens`);
      assert.equal(state.openers[0].controls, menu.name);
      await page.keyboard.press('Escape');
    }
    await page.click('#opener2');
    assert.deepEqual(await axeViolations(page, ['#opener2', '.tessarin-menu:not([hidden])']), []);
    await page.keyboard.press('Escape');

    await page.click('#opener0');
    await page.locator('#Markup a').nth(1).click();
    await page.waitForURL(`${baseUrl}/markup/a.html?x=1&y=2`);
  });
});

test('an opener that is no button is made keyboard-operable', async () => {
  await withPage(async (page) => {
    await openPage(page, `${baseUrl}/markup/openers.html`);
    const openers = await page.evaluate(() => [...document.querySelectorAll('[data-tessarin-opens]')]
      .map((o) => [o.id, o.getAttribute('role'), o.tabIndex, o.getAttribute('aria-expanded')]));
    assert.deepEqual(openers, [['span', 'button', 0, 'false'], ['link', 'button', 0, 'false']]);

    for (const [id, name] of [['span', MARKUP.name], ['link', QUOTED_NAME.name]]) {
      await page.click(`#${id}`);
      assert.equal((await menuState(page, name)).hidden, false, `a click on #${id} opens`);
      await page.keyboard.press('Escape');
      assert.equal(await activeElement(page), id);
      for (const key of ['Enter', ' ']) {
        await page.keyboard.press(key);
        assert.equal((await menuState(page, name)).hidden, false, `${key} on #${id} opens`);
        await page.keyboard.press('Escape');
        assert.equal((await menuState(page, name)).hidden, true);
        assert.equal(await activeElement(page), id);
      }
    }
    assert.equal(await page.evaluate(() => location.hash), '', 'the link opener did not navigate');
    assert.equal(await page.evaluate(() => scrollY), 0, 'Space did not scroll');
  });
});

// The page tessarin-cli writes beside the files (--page).
test('the preview page opens its menu', async () => {
  await withPage(async (page) => {
    await openPage(page, `${baseUrl}/contract/Menu1.html`);
    assert.equal(await page.title(), 'Просмотр меню Menu1');
    assert.equal(await page.textContent('h1'), `Меню «Menu1», элементов: ${SITE.elements.length}`);
    assert.deepEqual(await axeViolations(page), [], 'closed');
    await page.getByRole('button', { name: 'Показать меню' }).click();
    assert.equal((await menuState(page, 'Menu1')).hidden, false);
    assert.deepEqual(await axeViolations(page), [], 'open');
  });
});
