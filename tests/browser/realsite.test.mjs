// The modern menu on the shapes of real sites: site CSS for its elements,
// sticky headers and widgets with big z-index values, clipping ancestors, a
// long menu on a zoomed small window, modal dialogs, in-page links, openers
// and bodies that a framework swaps, Trusted Types, page code that stops
// events, shadow roots, resizing, ids the page already uses, target sizes,
// theming, dark and forced colours, right-to-left text and no JavaScript.
// The same file runs in every engine the harness drives (TESSARIN_ENGINE);
// a step an engine cannot take is skipped there, saying why.
//
// Needs: TESSARIN_CLI (the tessarin-cli executable), the browser of the
// engine and axe-core in tests/browser/node_modules ("npm ci" there;
// tools/test does it). With TESSARIN_UPDATE_SCREENSHOT=1 the dark-scheme test
// also rewrites docs/modern-dark.png.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { can, cli, engine, launchBrowser, requireTools, startServer } from './harness.mjs';


const here = path.dirname(fileURLToPath(import.meta.url));
const docsDir = process.env.TESSARIN_DOCS_DIR || path.join(here, '..', '..', 'docs');

const CSP = "default-src 'self'";
const TRUSTED_TYPES = `${CSP}; require-trusted-types-for 'script'; trusted-types tessarin`;

const captions = (count, word = 'Раздел') => Array.from({ length: count }, (_, i) => [`${word} ${i + 1}`, `page${i + 1}.html`]);
const MENU = { name: 'Menu1', left: '10', top: '4', elements: [['Главная', 'index.html'], ...captions(5)] };
const LONG = { name: 'Long', left: '0', top: '0', elements: captions(20, 'Ссылка') };
const INPAGE = {
  name: 'Here', left: '0', top: '0',
  elements: [['Начало', '#top'], ['Контакты', '#contacts'], ['Другая страница', 'other.html']],
};
const MARKUP = { name: 'Markup', left: '0', top: '0', elements: [['<b>Sale</b> &#9733;', 'a.html?x=1&amp;y=2']] };

let browser;
let server;
let siteRoot;
let baseUrl;
let axeSource;

// ---------------------------------------------------------------------------
// The site: menus made by tessarin-cli, pages with their own CSS and scripts
// (as files: every page is served under a strict policy).

function writeMenu(menu, dir, base = menu.name) {
  mkdirSync(dir, { recursive: true });
  const lines = [`NAME_ID=${menu.name}`, `LEFT=${menu.left}`, `TOP=${menu.top}`,
    ...menu.elements.map(([caption, link]) => `${caption}   {${link}}`)];
  const hmu = path.join(dir, `${base}.hmu`);
  // The names and captions here are all within Windows-1251.
  writeFileSync(hmu, encode1251(lines.map((l) => `${l}\r\n`).join('')));
  const file = (suffix) => path.join(dir, base + suffix);
  try {
    execFileSync(cli, ['generate', hmu, '--profile', 'modern', '--markup', file('.js'),
      '--style', file('.css'), '--behaviour', file('-behaviour.js'), '--page', file('.html')], { stdio: 'pipe' });
  } catch (error) {
    throw new Error(`tessarin-cli failed: ${error.stderr || error.message}`);
  }
}

const cp1251 = new Map(Array.from(
  new TextDecoder('windows-1251').decode(Uint8Array.from({ length: 256 }, (_, i) => i)), (c, i) => [c, i]));
const encode1251 = (text) => Buffer.from(Array.from(text, (c) => cp1251.get(c)));

const includes = (...bases) => bases.flatMap((base) => [
  `<link rel="stylesheet" href="${base}.css">`,
  `<script src="${base}-behaviour.js" defer></script>`,
  `<script src="${base}.js" defer></script>`,
]);

// A page written today; its CSS and scripts are files beside it.
function writePage(dir, name, { head = [], body, css = '', script = '', lang = 'ru', dir: direction = '' }) {
  const base = path.basename(name, '.html');
  if (css) writeFileSync(path.join(dir, `${base}.page.css`), css);
  if (script) writeFileSync(path.join(dir, `${base}.page.js`), script);
  writeFileSync(path.join(dir, name), ['<!DOCTYPE html>',
    `<html lang="${lang}"${direction ? ` dir="${direction}"` : ''}>`, '<head>', '<meta charset="utf-8">',
    '<meta name="viewport" content="width=device-width, initial-scale=1">', `<title>${base}</title>`,
    ...(css ? [`<link rel="stylesheet" href="${base}.page.css">`] : []),
    ...head,
    ...(script ? [`<script src="${base}.page.js" defer></script>`] : []),
    '</head>', '<body>', ...body, '</body>', '</html>', ''].join('\n'));
}

// A site's CSS as frameworks and themes write it: element, class and
// attribute rules for what the menu is made of, where the opener sits.
const SITE_CSS = `
body { margin: 0; font: 13px/2 Georgia, serif; letter-spacing: 2px; text-transform: uppercase; color: #333; }
nav { display: flex; height: 48px; align-items: center; padding: 0 24px; background: #222; }
ul { display: flex; gap: 32px; margin: 0; padding: 0 0 0 40px; list-style: square; }
li { float: left; margin: 0 12px; padding: 8px; border-right: 1px solid #999; }
li::before { content: "» "; }
a { color: #fff; font-size: 18px; font-weight: 700; text-decoration: underline; padding: 14px 20px; }
a::after { content: " ↗"; }
a:hover, a:focus { color: orange; background: #000; outline: 3px dotted orange; }
button { all: unset; padding: 10px 16px; background: #06c; color: #fff; cursor: pointer; }
header nav ul { position: absolute; top: 0; right: 0; display: grid; grid-template-columns: repeat(6, 1fr); }
.nav a { display: inline; line-height: 3; white-space: nowrap; }
div { padding: 30px; margin: 20px; background: pink; }
[popover] { inset: 0; margin: auto; width: 50%; height: 50%; background: black; border: 0; }
::backdrop { background: rgba(0, 0, 0, 0.5); }
`;

function writeSite() {
  const at = (folder) => path.join(siteRoot, folder);

  // The same menu on a clean page and inside a site's header navigation.
  writeMenu(MENU, at('site'));
  writePage(at('site'), 'clean.html', {
    head: includes('Menu1'),
    body: ['<main><p><button type="button" id="opener" data-tessarin-opens="Menu1">Меню</button></p>',
      '<p id="away">Текст.</p></main>'],
  });
  writePage(at('site'), 'styled.html', {
    head: includes('Menu1'), css: SITE_CSS,
    body: ['<header><nav class="nav"><ul><li><a href="index.html">Главная</a></li>',
      '<li><button type="button" id="opener" data-tessarin-opens="Menu1">Меню</button></li>',
      '<li><a id="after" href="news.html">Новости</a></li></ul></nav></header>',
      '<main><p id="away">Текст.</p></main>'],
  });

  // A sticky header at z-index 1020, a widget at 2000 and a clipping,
  // transformed ancestor around a second opener.
  writePage(at('site'), 'stacking.html', {
    head: includes('Menu1'),
    css: `body { margin: 0; }
header { position: sticky; top: 0; z-index: 1020; height: 56px; background: #345; padding: 8px 16px; box-sizing: border-box; }
#widget { position: fixed; left: 0; top: 60px; width: 400px; height: 300px; z-index: 2000; background: #fc0; }
#clip { position: absolute; left: 500px; top: 120px; width: 200px; height: 40px; overflow: hidden; transform: translateX(10px); z-index: 1; }
main { height: 3000px; padding-top: 400px; }`,
    body: ['<header><button type="button" id="opener" data-tessarin-opens="Menu1">Меню</button></header>',
      '<aside id="widget">Виджет</aside>',
      '<div id="clip"><button type="button" id="clipped" data-tessarin-opens="Menu1">Меню в рамке</button></div>',
      '<main><p id="away">Текст.</p></main>'],
  });

  // Long menus from a fixed header and from the foot of the window.
  writeMenu(LONG, at('long'));
  writePage(at('long'), 'index.html', {
    head: includes('Long'),
    css: `body { margin: 0; }
header { position: fixed; top: 0; left: 0; right: 0; height: 48px; background: #333; padding: 8px; box-sizing: border-box; }
footer { position: fixed; bottom: 0; left: 0; right: 0; height: 48px; background: #333; padding: 8px; box-sizing: border-box; }
main { height: 2000px; }`,
    body: ['<header><button type="button" id="opener" data-tessarin-opens="Long">Меню</button></header>',
      '<main></main>', '<footer><button type="button" id="lower" data-tessarin-opens="Long">Меню</button></footer>'],
  });

  // An opener inside a modal dialog, opened by the page's own script.
  writeMenu(MENU, at('dialog'));
  writePage(at('dialog'), 'index.html', {
    head: includes('Menu1'),
    css: 'dialog { width: 300px; height: 80px; }\n',
    script: "document.getElementById('show').addEventListener('click', () => document.getElementById('dialog').showModal());\n",
    body: ['<main><button type="button" id="show">Диалог</button></main>',
      '<dialog id="dialog"><p>Выберите раздел: <button type="button" id="opener" data-tessarin-opens="Menu1">Меню</button>',
      '<button type="button" id="ok">OK</button></p></dialog>'],
  });

  // In-page links.
  writeMenu(INPAGE, at('inpage'));
  writePage(at('inpage'), 'index.html', {
    head: includes('Here'), css: '#filler { height: 2500px; }\n',
    body: ['<header id="top"><button type="button" id="opener" data-tessarin-opens="Here">Меню</button></header>',
      '<div id="filler"></div>', '<section id="contacts"><h2>Контакты</h2><p>Телефон.</p></section>'],
  });

  // Openers a framework renders later, under a strict policy; a second page
  // under Trusted Types.
  writeMenu(MENU, at('later'));
  writeMenu(MARKUP, at('later'));
  writePage(at('later'), 'index.html', {
    head: includes('Menu1'),
    body: ['<main id="app"><p>Загрузка…</p></main>'],
  });
  writePage(at('later'), 'trusted.html', {
    head: includes('Markup'),
    body: ['<main><button type="button" id="opener" data-tessarin-opens="Markup">Меню</button></main>'],
  });

  // Page code that stops clicks, and web components with shadow roots: one
  // defined at once, one defined a second after its element is in the page.
  writeMenu(MENU, at('events'));
  writePage(at('events'), 'index.html', {
    head: includes('Menu1'),
    css: '#stopper { padding: 20px; background: #eee; }\n',
    script: `document.getElementById('stopper').addEventListener('click', (e) => e.stopPropagation());
document.getElementById('stopper').addEventListener('keydown', (e) => e.stopPropagation());
class SiteHeader extends HTMLElement {
  connectedCallback() {
    this.attachShadow({ mode: 'open' }).innerHTML = '';
    const button = document.createElement('button');
    button.id = 'inner';
    button.dataset.tessarinOpens = 'Menu1';
    button.textContent = 'Меню в компоненте';
    const span = document.createElement('span');
    span.id = 'inner-span';
    span.dataset.tessarinOpens = 'Menu1';
    span.textContent = 'Ещё меню';
    this.shadowRoot.append(button, span);
  }
}
customElements.define('site-header', SiteHeader);
setTimeout(() => customElements.define('late-header', class extends SiteHeader {}), 300);
`,
    body: ['<site-header id="host"></site-header>', '<late-header id="late"></late-header>',
      '<div id="stopper"><button type="button" id="opener" data-tessarin-opens="Menu1">Меню</button>',
      '<p id="inside">Текст в блоке, который останавливает щелчки.</p></div>'],
  });

  // Resizing and scrolling while open.
  writeMenu(MENU, at('resize'));
  writePage(at('resize'), 'index.html', {
    head: includes('Menu1'),
    css: 'body { margin: 0; } header { display: flex; justify-content: flex-end; padding: 8px; } main { height: 3000px; }\n',
    body: ['<header><button type="button" id="opener" data-tessarin-opens="Menu1">Меню</button></header>', '<main></main>'],
  });

  // Ids the page already uses: the script's globals and the menu's name,
  // before the scripts and the menu.
  writeMenu(MENU, at('names'));
  writePage(at('names'), 'index.html', {
    head: includes('Menu1'),
    body: ['<div id="TessarinMenus">Меню сайта</div>', '<div id="Tessarin">Tessarin</div>',
      '<section id="Menu1"><h2>Раздел с тем же id</h2></section>', '<section id="tessarin-menu-1">Ещё id</section>',
      '<p><button type="button" id="opener" data-tessarin-opens="Menu1">Меню</button></p>'],
  });

  // Theming: custom properties for the whole page, for a part of it and for
  // one menu; a page in the dark with a sticky header; right-to-left text.
  const themed = { ...MENU, name: 'Themed' };
  const one = { ...MENU, name: 'One' };
  writeMenu(MENU, at('theme'));
  writeMenu(themed, at('theme'));
  writeMenu(one, at('theme'));
  writePage(at('theme'), 'index.html', {
    head: includes('Menu1', 'Themed', 'One'),
    css: `:root { --tessarin-menu-font: 20px/1.5 serif; }
#themed { --tessarin-menu-background: #ffffff; --tessarin-menu-color: #1a1a1a; --tessarin-menu-border-color: #0055aa;
  --tessarin-menu-marked-background: #0055aa; --tessarin-menu-marked-color: #ffffff; --tessarin-menu-padding: 6px 12px;
  --tessarin-menu-min-width: 240px; }
#One { --tessarin-menu-background: #102030; }`,
    body: ['<main><p><button type="button" id="opener" data-tessarin-opens="Menu1">Меню</button></p>',
      '<section id="themed"><button type="button" id="themed-opener" data-tessarin-opens="Themed">Меню</button></section>',
      '<p><button type="button" id="one-opener" data-tessarin-opens="One">Меню</button></p>',
      '<p id="away">Текст.</p></main>'],
  });
  writePage(at('theme'), 'dark.html', {
    head: includes('Menu1'),
    css: `:root { color-scheme: light dark; }
body { margin: 0; font: 16px/1.5 sans-serif; background: Canvas; color: CanvasText; }
header { position: sticky; top: 0; z-index: 1020; display: flex; gap: 16px; align-items: center; height: 56px; padding: 0 16px; background: #1d2b3a; color: #fff; }
header h1 { font-size: 20px; margin: 0; }
header button { font: inherit; padding: 6px 14px; }
main { padding: 0 16px; max-width: 40em; }`,
    body: ['<header><h1>Сайт</h1><button type="button" id="opener" data-tessarin-opens="Menu1">Меню</button></header>',
      '<main>', ...Array.from({ length: 12 }, (_, i) => `<h2>Раздел ${i + 1}</h2><p>${'Текст страницы под липкой шапкой. '.repeat(6)}</p>`),
      '</main>'],
  });
  writePage(at('theme'), 'rtl.html', {
    head: includes('Menu1'), lang: 'ar', dir: 'rtl',
    css: 'header { padding: 16px 200px; } #ltr { padding: 16px 400px; }\n',
    body: ['<header><button type="button" id="opener" data-tessarin-opens="Menu1">القائمة</button></header>',
      '<section id="ltr" dir="ltr"><button type="button" id="ltr-opener" data-tessarin-opens="Menu1">Menu</button>',
      '<p dir="rtl" id="rtl-part"><button type="button" id="part-opener" data-tessarin-opens="Menu1">القائمة</button></p></section>'],
  });
  // A page of the menu itself (index.html is the menu's first link).
  writePage(at('theme'), 'page3.html', {
    head: includes('Menu1'),
    body: ['<nav aria-label="Сайт"><a href="sitemap.html" id="opener" data-tessarin-opens="Menu1">Меню сайта</a></nav>'],
  });
}

before(async () => {
  requireTools(engine);
  try {
    axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
  } catch (error) {
    throw new Error(`axe-core is missing: run "npm ci" in tests/browser (tools/test does)\n${error.message}`);
  }
  siteRoot = mkdtempSync(path.join(tmpdir(), 'tessarin-realsite-'));
  writeSite();
  server = await startServer(siteRoot, (pathname) => ({
    'Content-Security-Policy': pathname.endsWith('/trusted.html') ? TRUSTED_TYPES : CSP,
  }));
  baseUrl = `http://127.0.0.1:${server.address().port}`;
  browser = await launchBrowser(engine);
});

after(async () => {
  await browser?.close();
  await new Promise((resolve) => (server ? server.close(resolve) : resolve()));
  if (siteRoot) rmSync(siteRoot, { recursive: true, force: true });
});

// Runs body with a fresh page and fails if the page reported a script error,
// a console error or a policy violation meanwhile.
async function withPage(options, body) {
  const page = await browser.newPage(options);
  try {
    await body(page);
    assert.deepEqual(await page.errors(), [], 'the page reported errors');
  } finally {
    await page.close();
  }
}

// ---------------------------------------------------------------------------
// What the page shows. A selector may go through open shadow roots with
// " >>> " ("site-header >>> #inner").

// What a query asks of the element a selector finds.
function query(page, selector, what) {
  return page.evaluate(([sel, kind]) => {
    const el = sel.split(' >>> ').reduce((root, part) => (root.shadowRoot || root).querySelector(part), document);
    if (kind === 'scroll') el.scrollIntoView({ block: 'center' });
    const r = el.getBoundingClientRect();
    if (kind !== 'opener') return [r.x + r.width / 2, r.y + r.height / 2];
    return {
      expanded: el.getAttribute('aria-expanded'), controls: el.getAttribute('aria-controls'),
      role: el.getAttribute('role'), tabIndex: el.tabIndex,
      controlled: el.ariaControlsElements?.map((e) => e.id),
      box: { x: r.x, y: r.y, right: r.right, bottom: r.bottom },
    };
  }, [selector, what]);
}

// The centre of an element (scrolled into view first for a click).
const centre = (page, selector) => query(page, selector, 'centre');

async function click(page, selector) {
  const [x, y] = await query(page, selector, 'scroll');
  await page.mouse.click(x, y);
}

// An opener's attributes and box.
const opener = (page, selector) => query(page, selector, 'opener');

// The state of menu NAME, found by its class and name, not by an id the
// page may share.
function menu(page, name) {
  return page.evaluate((id) => {
    const box = [...document.querySelectorAll('.tessarin-menu')].find((b) => b.id === id);
    const rect = (e) => { const r = e.getBoundingClientRect(); return { x: r.x, y: r.y, right: r.right, bottom: r.bottom, width: r.width, height: r.height }; };
    let active = document.activeElement;
    while (active?.shadowRoot?.activeElement) active = active.shadowRoot.activeElement;
    const links = box ? [...box.querySelectorAll('nav > ul > li > a')] : [];
    return {
      count: document.querySelectorAll('.tessarin-menu').length,
      open: Boolean(box?.matches(':popover-open')),
      box: box && rect(box),
      scroll: box && { top: box.scrollTop, height: box.scrollHeight, client: box.clientHeight },
      links: links.map((a) => ({ text: a.textContent, href: a.getAttribute('href'), box: rect(a), current: a.getAttribute('aria-current') })),
      label: box?.querySelector('nav').getAttribute('aria-label'),
      navId: box?.querySelector('nav').id,
      active: active?.closest?.('.tessarin-menu') === box && box ? `link:${active.textContent}` : active?.id || active?.tagName,
      view: { width: document.documentElement.clientWidth, height: document.documentElement.clientHeight },
    };
  }, name);
}

// The element at a point of the viewport, through shadow roots: what a
// click there would reach.
function hitAt(page, [x, y]) {
  return page.evaluate(([px, py]) => {
    let e = document.elementFromPoint(px, py);
    while (e?.shadowRoot?.elementFromPoint(px, py) && e.shadowRoot.elementFromPoint(px, py) !== e) e = e.shadowRoot.elementFromPoint(px, py);
    return e ? (e.closest('.tessarin-menu a')?.textContent ?? e.id ?? e.tagName) : null;
  }, [x, y]);
}

// A point well inside a link of menu().links, and a real click there that
// follows the link to the page ending in path.
const spot = (link) => [link.box.x + 5, link.box.y + link.box.height / 2];
async function follow(page, link, ending) {
  await page.mouse.click(...spot(link));
  await page.waitForFunction((end) => location.pathname.endsWith(end), ending);
}

const overlaps = (a, b) => a.x < b.right && b.x < a.right && a.y < b.bottom && b.y < a.bottom;

function assertInViewport(state, message) {
  const { box, view } = state;
  assert.ok(box.x >= -0.5 && box.y >= -0.5 && box.right <= view.width + 0.5 && box.bottom <= view.height + 0.5,
    `${message}: ${JSON.stringify(box)} in ${JSON.stringify(view)}`);
}

function assertNear(actual, expected, message) {
  assert.ok(Math.abs(actual - expected) < 1, `${message}: ${actual}, expected ${expected}`);
}

// axe-core's findings on the elements the selectors match. axe is put into
// the page by the test driver, outside the page's policy.
async function axeViolations(page, selectors) {
  await page.evaluate(new Function(`if (!window.axe) {\n${axeSource}\n}`));
  return page.evaluate(async (list) => {
    const include = list.flatMap((s) => [...document.querySelectorAll(s)]);
    const result = await window.axe.run({ include }, { resultTypes: ['violations'] });
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  }, selectors);
}

// The look of the open menu, as a visitor sees it: boxes relative to the
// menu's own corner, the properties that decide it, and what comes before
// and after each link.
function look(page, name) {
  return page.evaluate((id) => {
    const box = [...document.querySelectorAll('.tessarin-menu')].find((b) => b.id === id);
    const origin = box.getBoundingClientRect();
    const props = ['display', 'position', 'color', 'background-color', 'font-family', 'font-size', 'font-weight',
      'line-height', 'letter-spacing', 'text-transform', 'text-decoration-line', 'padding', 'margin', 'border',
      'list-style-type', 'white-space', 'outline-style', 'float', 'gap'];
    const of = (el, pseudo) => {
      const style = getComputedStyle(el, pseudo);
      const r = el.getBoundingClientRect();
      return {
        box: pseudo ? null : [r.x - origin.x, r.y - origin.y, r.width, r.height].map(Math.round),
        ...Object.fromEntries((pseudo ? ['content', 'display'] : props).map((p) => [p, style.getPropertyValue(p)])),
      };
    };
    return [box, box.querySelector('nav'), box.querySelector('ul'),
      ...[...box.querySelectorAll('li')].flatMap((li) => [of(li, '::before'), li, li.firstElementChild, of(li.firstElementChild, '::after')])]
      .map((el) => (el.box === null ? el : of(el)))
      .concat([of(box, '::backdrop')]);
  }, name);
}

// ---------------------------------------------------------------------------
// 1. Site CSS.

test('site rules for nav, ul, li, a, button, header nav ul, .nav a and [popover] leave the menu as it is', async () => {
  let clean;
  await withPage({}, async (page) => {
    await page.goto(`${baseUrl}/site/clean.html`);
    await click(page, '#opener');
    await page.mouse.move(900, 700);
    clean = await look(page, 'Menu1');
  });
  await withPage({}, async (page) => {
    await page.goto(`${baseUrl}/site/styled.html`);
    await click(page, '#opener');
    await page.mouse.move(900, 700);
    assert.deepEqual(await look(page, 'Menu1'), clean);
    await page.keepScreenshot('realsite-site-css');
    const state = await menu(page, 'Menu1');
    const o = await opener(page, '#opener');
    assertNear(state.box.x, o.box.x + 10, 'left');
    assertNear(state.box.y, o.box.bottom + 4, 'top');
    assert.deepEqual(state.links.map((l) => [l.text, l.href]), MENU.elements, 'real links in the document');
    assert.equal(await page.evaluate(() => document.querySelectorAll('#Menu1 > nav > ul > li > a').length),
      MENU.elements.length, 'found as #NAME nav > ul > li > a');
    // Tab goes through the links and on to what follows the opener.
    for (const [caption] of MENU.elements.slice(1)) {
      await page.keyboard.press('Tab');
      assert.equal((await menu(page, 'Menu1')).active, `link:${caption}`);
    }
    await page.keyboard.press('Tab');
    const after = await menu(page, 'Menu1');
    assert.equal(after.open, false, 'Tab out of the last link closes the menu');
    assert.equal(after.active, 'after');
  });
});

// ---------------------------------------------------------------------------
// 2. Stacking and clipping.

test('drawn above a sticky header at z-index 1020 and a widget at 2000, unclipped by overflow and transform', async () => {
  const onTop = async (page, why) => {
    const state = await menu(page, 'Menu1');
    assert.equal(state.open, true, why);
    for (const link of state.links)
      assert.equal(await hitAt(page, spot(link)), link.text, `${link.text}, ${why}`);
    return state;
  };
  await withPage({}, async (page) => {
    await page.goto(`${baseUrl}/site/stacking.html`);
    // From the header, over the widget.
    await click(page, '#opener');
    await onTop(page, 'over the widget');
    await page.keyboard.press('Escape');
    // From inside a clipping, transformed box; then the page scrolls the
    // menu under the sticky header.
    await click(page, '#clipped');
    await onTop(page, 'outside the clipping box');
    const before = (await menu(page, 'Menu1')).box.y;
    await page.evaluate(() => scrollTo(0, 110));
    await page.waitForFunction((y) => document.querySelector('.tessarin-menu').getBoundingClientRect().y < y - 100, before);
    const state = await onTop(page, 'over the sticky header');
    await page.keepScreenshot('realsite-stacking');
    assert.ok(state.links[0].box.y < 56, `the first link is where the header is: ${state.links[0].box.y}`);
    // A real click on a link follows it.
    await follow(page, state.links[2], '/page2.html');
  });
});

// ---------------------------------------------------------------------------
// 3. A long menu at 640×360 (a 1280×720 screen at 200 %).

test('a long menu from a fixed header at 640×360 scrolls, every link in reach, never over its opener', async () => {
  await withPage({ width: 640, height: 360 }, async (page) => {
    await page.goto(`${baseUrl}/long/index.html`);
    for (const from of ['#opener', '#lower']) {
      await click(page, from);
      const state = await menu(page, 'Long');
      const o = await opener(page, from);
      assert.equal(state.open, true);
      assertInViewport(state, `from ${from}`);
      assert.ok(!overlaps(state.box, o.box), `does not cover ${from}: ${JSON.stringify([state.box, o.box])}`);
      assert.ok(state.scroll.height > state.scroll.client, 'scrolls');
      assert.equal(state.links.length, 20);

      // Keyboard: End reaches the last link, scrolled into view.
      await page.keyboard.press('End');
      let now = await menu(page, 'Long');
      assert.equal(now.active, 'link:Ссылка 20');
      const last = now.links[19].box;
      assert.ok(last.y >= now.box.y - 0.5 && last.bottom <= now.box.bottom + 0.5, 'the focused link is in view');
      await page.keyboard.press('Home');
      now = await menu(page, 'Long');
      assert.equal(now.scroll.top, 0, 'Home scrolls back');
      await page.keyboard.press('Escape');
    }

    // Wheel: the menu scrolls, the page does not; then a pointer reaches
    // the last link.
    await click(page, '#opener');
    const state = await menu(page, 'Long');
    await page.keepScreenshot('realsite-long');
    await page.mouse.move(state.box.x + 20, state.box.y + 20);
    for (let i = 0; i < 10; ++i) await page.mouse.wheel(0, 200);
    await page.waitForFunction(() => {
      const box = document.querySelector('.tessarin-menu');
      return box.scrollTop + box.clientHeight >= box.scrollHeight - 1;
    });
    const { links } = await menu(page, 'Long');
    await follow(page, links[19], '/page20.html');
  });
});

// ---------------------------------------------------------------------------
// 4. Modal dialogs.

test('an opener in a modal dialog opens the menu above the backdrop, usable; closing returns focus inside', async () => {
  await withPage({}, async (page) => {
    await page.goto(`${baseUrl}/dialog/index.html`);
    await click(page, '#show');
    await page.waitForFunction(() => document.getElementById('dialog').matches(':modal'));
    await click(page, '#opener');
    let state = await menu(page, 'Menu1');
    assert.equal(state.open, true);
    assert.equal(state.active, 'link:Главная', 'focus on the first link');
    for (const link of state.links)
      assert.equal(await hitAt(page, spot(link)), link.text, 'above the backdrop');
    await page.keyboard.press('ArrowDown');
    assert.equal((await menu(page, 'Menu1')).active, 'link:Раздел 1');
    await page.keepScreenshot('realsite-dialog');

    await page.keyboard.press('Escape');
    state = await menu(page, 'Menu1');
    assert.equal(state.open, false);
    assert.equal(state.active, 'opener', 'focus back on the opener');
    assert.equal(await page.evaluate(() => document.getElementById('dialog').open), true, 'the dialog stays open');

    // A script moving the focus closes it, and so does a click in the
    // dialog outside the menu; the focus stays inside.
    await click(page, '#opener');
    await page.evaluate(() => document.getElementById('ok').focus());
    assert.equal((await menu(page, 'Menu1')).open, false, 'focus moved by a script');
    await click(page, '#opener');
    await click(page, '#ok');
    state = await menu(page, 'Menu1');
    assert.equal(state.open, false);
    assert.equal(state.active, 'ok');

    // A pointer reaches the links.
    await click(page, '#opener');
    const { links } = await menu(page, 'Menu1');
    await follow(page, links[3], '/page3.html');
  });
});

// ---------------------------------------------------------------------------
// 5. In-page links.

test('choosing an in-page link closes the menu, by pointer or keyboard', async () => {
  await withPage({}, async (page) => {
    await page.goto(`${baseUrl}/inpage/index.html`);
    for (const how of ['pointer', 'keyboard']) {
      await page.evaluate(() => { scrollTo(0, 0); history.replaceState(null, '', location.pathname); });
      await click(page, '#opener');
      if (how === 'pointer') {
        const { links } = await menu(page, 'Here');
        await page.mouse.click(...spot(links[1]));
      } else {
        await page.keyboard.press('ArrowDown');
        await page.keyboard.press('Enter');
      }
      await page.waitForFunction(() => location.hash === '#contacts');
      const state = await menu(page, 'Here');
      assert.equal(state.open, false, `${how}: closed`);
      assert.equal((await opener(page, '#opener')).expanded, 'false');
      assert.notEqual(state.active.startsWith('link:'), true, 'focus is not left in the closed menu');
      await page.waitForFunction(() => {
        const r = document.getElementById('contacts').getBoundingClientRect();
        return r.top >= 0 && r.bottom <= innerHeight;
      });
    }
  });
});

// ---------------------------------------------------------------------------
// 6. Openers that come later, a replaced body, a removed menu.

test('openers rendered later are equipped at once; a replaced body or a removed menu is built again', async () => {
  await withPage({}, async (page) => {
    await page.goto(`${baseUrl}/later/index.html`);
    // A framework renders the app: a button and a span as openers.
    await page.evaluate(() => {
      document.getElementById('app').innerHTML = '<header><button type="button" id="opener" data-tessarin-opens="Menu1">Меню</button>'
        + ' <span id="span" data-tessarin-opens="Menu1">Ещё</span></header>';
    });
    await page.waitForFunction(() => document.getElementById('span').getAttribute('role') === 'button');
    for (const selector of ['#opener', '#span']) {
      const o = await opener(page, selector);
      assert.equal(o.expanded, 'false', selector);
      assert.equal(o.controls, (await menu(page, 'Menu1')).navId, `${selector} points at the menu`);
      assert.equal(o.tabIndex, 0);
    }
    // An opener whose attribute is set later.
    await page.evaluate(() => document.querySelector('header').insertAdjacentHTML('beforeend', '<a id="link" href="sitemap.html">Карта</a>'));
    await page.evaluate(() => document.getElementById('link').setAttribute('data-tessarin-opens', 'Menu1'));
    await page.waitForFunction(() => document.getElementById('link').getAttribute('aria-expanded') === 'false');

    // Client-side navigation replaces the body.
    await page.evaluate(() => {
      const body = document.createElement('body');
      body.innerHTML = '<main><button type="button" id="next" data-tessarin-opens="Menu1">Меню</button></main>';
      document.body.replaceWith(body);
    });
    await page.waitForFunction(() => document.getElementById('next').getAttribute('aria-expanded') === 'false');
    await click(page, '#next');
    let state = await menu(page, 'Menu1');
    assert.equal(state.count, 1, 'one menu, in the new body');
    assert.equal(state.open, true);
    assert.deepEqual(state.links.map((l) => l.text), MENU.elements.map(([c]) => c));
    await page.keyboard.press('Escape');

    // The page removes the menu's element.
    await page.evaluate(() => document.querySelector('.tessarin-menu').remove());
    await click(page, '#next');
    state = await menu(page, 'Menu1');
    assert.equal(state.count, 1);
    assert.equal(state.open, true);
    assert.equal((await opener(page, '#next')).controls, state.navId);
  });
});

// ---------------------------------------------------------------------------
// 7. Trusted Types.

test('under Trusted Types the captions show as HTML through the tessarin policy', async (t) => {
  await withPage({}, async (page) => {
    await page.goto(`${baseUrl}/later/trusted.html`);
    if (!await page.evaluate(() => typeof trustedTypes === 'object'))
      t.diagnostic(`${engine} has no Trusted Types: the policy is not enforced there`);
    await click(page, '#opener');
    const shown = await page.evaluate(() => [...document.querySelectorAll('#Markup a')]
      .map((a) => [a.innerHTML, a.getAttribute('href')]));
    assert.deepEqual(shown, [['<b>Sale</b> ★', 'a.html?x=1&y=2']]);
    assert.equal((await menu(page, 'Markup')).open, true);
  });
});

// ---------------------------------------------------------------------------
// 8. Page code that stops events; openers in shadow roots.

test('page code that stops clicks, and openers inside open shadow roots', async () => {
  await withPage({}, async (page) => {
    await page.goto(`${baseUrl}/events/index.html`);
    await click(page, '#opener');
    assert.equal((await menu(page, 'Menu1')).open, true, 'an opener inside a stopping ancestor opens');
    await click(page, '#inside');
    assert.equal((await menu(page, 'Menu1')).open, false, 'a click there closes it');

    for (const selector of ['site-header >>> #inner', 'site-header >>> #inner-span']) {
      const o = await opener(page, selector);
      assert.equal(o.expanded, 'false', `${selector} equipped`);
      assert.equal(o.role, selector.endsWith('span') ? 'button' : null);
      await click(page, selector);
      const state = await menu(page, 'Menu1');
      assert.equal(state.open, true, `${selector} opens`);
      assert.equal((await opener(page, selector)).expanded, 'true');
      if (o.controlled) assert.deepEqual((await opener(page, selector)).controlled, [state.navId]);
      assert.equal(state.active, 'link:Главная');
      await page.keyboard.press('Escape');
      assert.equal((await menu(page, 'Menu1')).active, selector.split('#')[1], 'focus back in the shadow root');
    }
    // The span by keyboard.
    await page.keyboard.press('Enter');
    assert.equal((await menu(page, 'Menu1')).open, true, 'Enter on the span opener');
    await page.keyboard.press('Escape');

    // A component defined after its element was in the page.
    await page.waitForFunction(() => !!document.getElementById('late').shadowRoot?.getElementById('inner'));
    await click(page, 'late-header >>> #inner');
    assert.equal((await menu(page, 'Menu1')).open, true, 'an opener of a component defined later');
    assert.equal((await opener(page, 'late-header >>> #inner')).expanded, 'true');
  });
});

// ---------------------------------------------------------------------------
// 9. Resize and scroll while open.

test('the open menu stays in the viewport when the window narrows, and follows its opener when the page scrolls', async () => {
  await withPage({ width: 1024, height: 600 }, async (page) => {
    await page.goto(`${baseUrl}/resize/index.html`);
    await click(page, '#opener');
    // Resize and scroll events come with the next frame. (480: WebKit's
    // window narrows no further.)
    await page.setViewportSize({ width: 480, height: 600 });
    await page.waitForFunction(() => innerWidth === 480
      && document.querySelector('.tessarin-menu').getBoundingClientRect().right <= document.documentElement.clientWidth);
    const state = await menu(page, 'Menu1');
    assert.equal(state.open, true);
    assertInViewport(state, 'after narrowing');

    await page.evaluate(() => scrollTo(0, 40));
    await page.waitForFunction(() => {
      const box = document.querySelector('.tessarin-menu').getBoundingClientRect();
      return scrollY === 40 && Math.abs(box.top - document.getElementById('opener').getBoundingClientRect().bottom - 4) < 1;
    });
  });
});

// ---------------------------------------------------------------------------
// 10. Ids the page already uses.

test('ids TessarinMenus, Tessarin and the menu name on the page break nothing', async () => {
  await withPage({}, async (page) => {
    await page.goto(`${baseUrl}/names/index.html`);
    const o = await opener(page, '#opener');
    const state = await menu(page, 'Menu1');
    assert.equal(state.count, 1);
    assert.notEqual(state.navId, 'tessarin-menu-1', 'the menu takes no id the page has');
    assert.equal(o.controls, state.navId);
    assert.equal(await page.evaluate((id) => document.getElementById(id).closest('.tessarin-menu')?.id, o.controls),
      'Menu1', 'aria-controls points into the menu, not at the page\'s #Menu1');
    assert.equal(await page.evaluate(() => typeof window.ShowMenu1), 'function');
    await click(page, '#opener');
    assert.equal((await menu(page, 'Menu1')).open, true);
  });
});

// ---------------------------------------------------------------------------
// 11. Target sizes.

test('each link is at least 24×24 px, 44 px tall for a finger, and links do not overlap', async (t) => {
  for (const [what, options, least] of [['mouse', {}, 24], ['touch', { hasTouch: true }, 44]]) {
    await t.test(what, async (st) => {
      if (what === 'touch' && !can.tap) return st.skip(`${engine} cannot emulate a touch screen`);
      await withPage(options, async (page) => {
        await page.goto(`${baseUrl}/site/clean.html`);
        if (what === 'touch' && !await page.evaluate(() => matchMedia('(pointer: coarse)').matches))
          return st.skip(`${engine} reports no coarse pointer for a touch page`);
        if (what === 'touch') await page.tap(...await centre(page, '#opener'));
        else await click(page, '#opener');
        const { links } = await menu(page, 'Menu1');
        for (const [i, link] of links.entries()) {
          assert.ok(link.box.width >= 24 && link.box.height >= least, `${link.text}: ${link.box.width}×${link.box.height}`);
          if (i > 0) assert.ok(link.box.y >= links[i - 1].box.bottom - 0.5, `${link.text} does not overlap the one before`);
        }
      });
    });
  }
});

// ---------------------------------------------------------------------------
// 12. Theming, colour schemes, direction, state and no JavaScript.

function colours(page, name, index) {
  return page.evaluate(([id, i]) => {
    const box = [...document.querySelectorAll('.tessarin-menu')].find((b) => b.id === id);
    const a = box.querySelectorAll('a')[i], s = getComputedStyle(a), b = getComputedStyle(box);
    return { color: s.color, background: s.backgroundColor, font: s.fontSize + ' ' + s.fontFamily,
      padding: s.padding, border: b.borderTopColor, minWidth: b.minWidth };
  }, [name, index]);
}

test('custom properties restyle the menus set on :root, on a part of the page and on one menu', async () => {
  await withPage({}, async (page) => {
    await page.goto(`${baseUrl}/theme/index.html`);
    await click(page, '#opener');
    assert.deepEqual(await colours(page, 'Menu1', 0), {
      color: 'rgb(0, 0, 128)', background: 'rgb(207, 207, 207)', font: '20px serif',
      padding: '2px 5px', border: 'rgb(239, 239, 239)', minWidth: '160px',
    }, 'the font from :root, the rest as it comes');
    await page.keyboard.press('Escape');
    await click(page, '#themed-opener');
    assert.deepEqual(await colours(page, 'Themed', 0), {
      color: 'rgb(26, 26, 26)', background: 'rgb(255, 255, 255)', font: '20px serif',
      padding: '6px 12px', border: 'rgb(0, 85, 170)', minWidth: '240px',
    }, 'from the section around the opener');
    await page.keyboard.press('ArrowDown');
    const marked = await colours(page, 'Themed', 1);
    assert.deepEqual([marked.color, marked.background], ['rgb(255, 255, 255)', 'rgb(0, 85, 170)'], 'marked');
    await page.keyboard.press('Escape');
    await click(page, '#one-opener');
    assert.equal((await colours(page, 'One', 0)).background, 'rgb(16, 32, 48)', 'on #One alone');
    await page.keyboard.press('Escape');
    await click(page, '#opener');
    assert.equal((await colours(page, 'Menu1', 0)).background, 'rgb(207, 207, 207)', 'not on the others');
  });
});

// WCAG's contrast ratio of two computed rgb() colours.
function contrast(a, b) {
  const luminance = (rgb) => {
    const [r, g, bl] = rgb.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number).map((v) => {
      const c = v / 255;
      return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

test('in a dark colour scheme the menu is dark, with contrast of at least 4.5:1', async (t) => {
  if (!can.darkScheme) return t.skip(`${engine} cannot emulate a dark colour scheme`);
  await withPage({ colorScheme: 'dark', width: 800, height: 450 }, async (page) => {
    await page.goto(`${baseUrl}/theme/dark.html`);
    await page.evaluate(() => scrollTo(0, 300));
    await click(page, '#opener');
    await page.keyboard.press('ArrowDown');
    await page.mouse.move(700, 400);
    const resting = await colours(page, 'Menu1', 0), marked = await colours(page, 'Menu1', 1);
    assert.notEqual(resting.background, 'rgb(207, 207, 207)', 'not the light palette');
    const dark = (c) => c.match(/\d+/g).slice(0, 3).reduce((s, v) => s + Number(v), 0) < 3 * 80;
    assert.ok(dark(resting.background), `a dark background: ${resting.background}`);
    for (const [what, c] of [['resting', resting], ['marked', marked]])
      assert.ok(contrast(c.color, c.background) >= 4.5, `${what}: ${c.color} on ${c.background}`);
    await page.keepScreenshot('realsite-dark');
    if (process.env.TESSARIN_UPDATE_SCREENSHOT === '1') {
      mkdirSync(docsDir, { recursive: true });
      await page.screenshot({ path: path.join(docsDir, 'modern-dark.png') });
    }
  });
});

test('under forced colours the border, the marked link and the focus ring stay, in system colours', async (t) => {
  if (!can.forcedColors) return t.skip(`${engine} cannot emulate forced colours`);
  await withPage({ forcedColors: 'active' }, async (page) => {
    await page.goto(`${baseUrl}/site/clean.html`);
    await click(page, '#opener');
    await page.keyboard.press('ArrowDown');
    const seen = await page.evaluate(() => {
      const box = document.querySelector('.tessarin-menu'), link = box.querySelectorAll('a')[1];
      const probe = document.body.appendChild(document.createElement('span'));
      probe.style.setProperty('color', 'Highlight');
      const highlight = getComputedStyle(probe).color;
      probe.style.setProperty('color', 'CanvasText');
      const text = getComputedStyle(probe).color;
      probe.remove();
      const b = getComputedStyle(box), s = getComputedStyle(link);
      return {
        forced: matchMedia('(forced-colors: active)').matches,
        border: [b.borderTopStyle, b.borderTopWidth, b.borderTopColor === text],
        marked: s.backgroundColor === highlight,
        ring: [s.outlineStyle, s.outlineWidth],
      };
    });
    assert.deepEqual(seen, { forced: true, border: ['solid', '1px', true], marked: true, ring: ['solid', '2px'] });
  });
});

test('right to left: text to the right, LEFT counted from the opener\'s right edge', async () => {
  await withPage({}, async (page) => {
    await page.goto(`${baseUrl}/theme/rtl.html`);
    for (const [selector, rtl] of [['#opener', true], ['#ltr-opener', false], ['#part-opener', true]]) {
      await click(page, selector);
      const state = await menu(page, 'Menu1');
      const o = await opener(page, selector);
      if (rtl) assertNear(state.box.right, o.box.right - 10, `${selector}: mirrored`);
      else assertNear(state.box.x, o.box.x + 10, `${selector}: from the left`);
      const align = await page.evaluate(() => {
        const a = document.querySelector('.tessarin-menu a'), range = document.createRange();
        range.selectNodeContents(a);
        const text = range.getBoundingClientRect(), box = a.getBoundingClientRect();
        return text.right > box.right - 10 ? 'right' : text.left < box.left + 10 ? 'left' : 'middle';
      });
      assert.equal(align, rtl ? 'right' : 'left', `${selector}: text aligned`);
      if (selector === '#opener') await page.keepScreenshot('realsite-rtl');
      await page.keyboard.press('Escape');
    }
  });
});

test('the link to this page is aria-current, and the menu is labelled by its opener', async () => {
  await withPage({}, async (page) => {
    await page.goto(`${baseUrl}/theme/page3.html`);
    const o = await opener(page, '#opener');
    assert.deepEqual([o.role, o.tabIndex], ['button', 0], 'the link opener is made a button');
    await click(page, '#opener');
    const state = await menu(page, 'Menu1');
    assert.equal(state.open, true, 'opens instead of following the link');
    assert.deepEqual(state.links.filter((l) => l.current).map((l) => [l.text, l.current]), [['Раздел 3', 'page']]);
    assert.equal(state.label, 'Меню сайта');
    assert.equal(await page.evaluate(() => location.pathname), '/theme/page3.html');
  });
});

test('without JavaScript the opener is a link to the site map', async (t) => {
  if (!can.noScript) return t.skip(`${engine} cannot turn JavaScript off`);
  await withPage({ javaScriptEnabled: false }, async (page) => {
    await page.goto(`${baseUrl}/theme/page3.html`);
    await click(page, '#opener');
    await page.waitForFunction(() => location.pathname.endsWith('/sitemap.html'));
  });
  // The page tessarin-cli writes (--page): the opener leads to the list of
  // the menu's links at its foot.
  await withPage({ javaScriptEnabled: false }, async (page) => {
    await page.goto(`${baseUrl}/site/Menu1.html`);
    const links = await page.evaluate(() => [...document.querySelectorAll('#tessarin-sitemap a')]
      .map((a) => [a.textContent, a.getAttribute('href')]));
    assert.deepEqual(links, MENU.elements);
    await click(page, '[data-tessarin-opens]');
    await page.waitForFunction(() => location.hash === '#tessarin-sitemap');
  });
});

// ---------------------------------------------------------------------------
// axe-core on a real page.

test('axe finds no violation in the opener and the menu on a styled page, closed and open', async () => {
  await withPage({}, async (page) => {
    await page.goto(`${baseUrl}/site/styled.html`);
    assert.deepEqual(await axeViolations(page, ['#opener', '.tessarin-menu']), [], 'closed');
    await click(page, '#opener');
    await page.mouse.move(900, 700);
    assert.deepEqual(await axeViolations(page, ['#opener', '.tessarin-menu']), [], 'open');
    await page.keyboard.press('ArrowDown');
    assert.deepEqual(await axeViolations(page, ['#opener', '.tessarin-menu']), [], 'open, a link marked');
  });
});
