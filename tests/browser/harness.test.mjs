// The page API of harness.mjs does in this engine (TESSARIN_ENGINE) what
// the suites rely on: it reports every kind of error a page can make (a
// suite that sees none must mean there were none), gives pages the size and
// media asked for, and sends keys, clicks, wheel turns and taps the page
// receives as a visitor's.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { can, engine, launchBrowser, requireTools, startServer, tearDown, unsupported } from './harness.mjs';

const POLICY = "default-src 'self'; require-trusted-types-for 'script'; trusted-types tessarin";

let browser;
let server;
let siteRoot;
let baseUrl;

function writeFiles(files) {
  for (const [name, text] of Object.entries(files)) {
    mkdirSync(path.dirname(path.join(siteRoot, name)), { recursive: true });
    writeFileSync(path.join(siteRoot, name), text);
  }
}

const page = (head, body) => `<!DOCTYPE html><html lang="en"><head><meta charset="utf-8">
<title>harness</title>${head}</head><body>${body}</body></html>\n`;

before(async () => {
  requireTools(engine);
  siteRoot = mkdtempSync(path.join(tmpdir(), 'tessarin-harness-'));
  writeFiles({
    // Each kind of fault, and a link away.
    'faults/index.html': page('<script src="console.js" defer></script><script src="style.js" defer></script>'
      + '<script src="sink.js" defer></script><script src="missing.js" defer></script>',
    '<p id="x">x</p><p><a id="away" href="landing.html">away</a></p>'),
    'faults/console.js': "console.error('noted by the page');\n",
    'faults/style.js': "document.getElementById('x').setAttribute('style', 'color: red');\n",
    'faults/sink.js': "document.getElementById('x').innerHTML = '<b>x</b>';\n",
    // What the page's media queries and scripts say.
    'media/index.html': page('<script src="ran.js"></script>', '<p>media</p>'),
    'media/ran.js': "document.documentElement.dataset.ran = 'yes';\n",
    // Keys, clicks, wheel and taps, logged by the page.
    'input/index.html': page('<link rel="stylesheet" href="input.css"><script src="log.js" defer></script>',
      '<button id="first">first</button><button id="second">second</button>'
      + '<span id="host"><template shadowrootmode="open"><button id="inner">inner</button></template></span>'
      + '<button id="under">under</button><div id="cover"></div><div id="tall"></div>'),
    'input/input.css': 'body { margin: 0; }\n#cover { position: fixed; left: 0; top: 100px; width: 200px;'
      + ' height: 40px; background: red; }\n#under { position: absolute; left: 10px; top: 110px; }\n'
      + '#tall { height: 3000px; }\n',
    'input/log.js': `window.log = [];
document.addEventListener('keydown', (e) => log.push(e.key + (e.shiftKey && e.key !== 'Shift' ? '+Shift' : '')));
document.addEventListener('pointerdown', (e) => log.push(\`\${e.pointerType} on \${e.composedPath()[0].id}\`));
addEventListener('resize', () => log.push(\`resized to \${innerWidth}\`));
`,
  });
  server = await startServer(siteRoot, () => ({ 'Content-Security-Policy': POLICY }));
  baseUrl = `http://127.0.0.1:${server.address().port}`;
  browser = await launchBrowser();
});

after(() => tearDown({ browser, server, siteRoot }));

async function withPage(options, body) {
  const p = await browser.newPage(options);
  try {
    await body(p);
  } finally {
    await p.close();
  }
}

test('errors() reports script and console errors, failed loads and policy violations, until the next goto', async () => {
  await withPage({}, async (p) => {
    await p.goto(`${baseUrl}/faults/index.html`);
    const expected = {
      'a console error': /^console error: noted by the page/,
      'a style attribute the policy blocks': /^policy violation: style-src/,
      'an HTML sink Trusted Types blocks': /^policy violation: require-trusted-types-for/,
      'the error thrown there': /^page error: /,
      'a script not found': /missing\.js|Failed to load resource/,
    };
    const missing = (errors) => Object.entries(expected)
      .filter(([, pattern]) => !errors.some((e) => pattern.test(e))).map(([what]) => what);
    let errors = await p.errors();
    assert.deepEqual(missing(errors), [], `not reported: ${JSON.stringify(errors)}`);

    // Following a link keeps what the page left reported.
    await p.click('#away');
    await p.waitForURL(`${baseUrl}/faults/landing.html`);
    errors = await p.errors();
    assert.deepEqual(missing(errors), [], `forgotten on leaving: ${JSON.stringify(errors)}`);

    await p.goto(`${baseUrl}/faults/landing.html`);
    assert.deepEqual(await p.errors(), []);
  });
});

test('newPage gives the size, media and scripting asked for', async (t) => {
  const state = () => ({
    width: innerWidth, height: innerHeight,
    dark: matchMedia('(prefers-color-scheme: dark)').matches,
    forced: matchMedia('(forced-colors: active)').matches,
    coarse: matchMedia('(pointer: coarse)').matches,
    ran: document.documentElement.dataset.ran || 'no',
  });
  const standard = { width: 1024, height: 768, dark: false, forced: false, coarse: false, ran: 'yes' };
  const cases = [
    ['standard', {}, {}, null],
    ['a phone', { width: 320, height: 568, hasTouch: true },
      { width: 320, height: 568, coarse: can.coarsePointer }, null],
    ['dark', { colorScheme: 'dark' }, { dark: true }, 'darkScheme'],
    ['forced colours', { forcedColors: 'active' }, { forced: true }, 'forcedColors'],
    ['no scripts', { javaScriptEnabled: false }, { ran: 'no' }, 'noScript'],
  ];
  for (const [name, options, differences, ability] of cases) {
    await t.test(name, { skip: ability ? unsupported(ability) : false }, async () => {
      await withPage(options, async (p) => {
        await p.goto(`${baseUrl}/media/index.html`);
        assert.deepEqual(await p.evaluate(state), { ...standard, ...differences });
      });
    });
  }
});

test('keys, clicks and the wheel reach the page as a visitor\'s', async (t) => {
  await withPage({}, async (p) => {
    await p.goto(`${baseUrl}/input/index.html`);
    const log = () => p.evaluate(() => window.log.splice(0));
    const focused = () => p.evaluate(() => document.activeElement.id);

    for (const key of ['Tab', 'Enter', 'Escape', 'ArrowDown', ' ', 'a'])
      await p.keyboard.press(key);
    assert.deepEqual(await log(), ['Tab', 'Enter', 'Escape', 'ArrowDown', ' ', 'a']);
    assert.equal(await focused(), 'first');
    await p.keyboard.press('Tab');
    await log();
    await t.test('Shift+Tab', { skip: unsupported('shiftTab') }, async () => {
      await p.keyboard.press('Shift+Tab');
      assert.deepEqual(await log(), ['Shift', 'Tab+Shift']);
      assert.equal(await focused(), 'first');
    });

    await p.click('#second');
    await p.click('#inner'); // in an open shadow root
    assert.deepEqual(await log(), ['mouse on second', 'mouse on inner']);
    await assert.rejects(p.click('#under', { timeout: 300 }), /div#cover covers it/);

    await p.mouse.move(500, 400);
    await p.mouse.wheel(0, 300);
    await p.waitForFunction(() => scrollY > 0);
  });
});

test('a tap is a touch', { skip: unsupported('tap') }, async () => {
  await withPage({ width: 320, height: 568, hasTouch: true }, async (p) => {
    await p.goto(`${baseUrl}/input/index.html`);
    await p.tap('#second');
    assert.deepEqual(await p.evaluate(() => window.log), ['touch on second']);
  });
});

// PNG's width, from its header.
const pngWidth = (file) => readFileSync(file).readUInt32BE(16);

test('a narrow page and a resized one are what the page sees, in scripts, keys and pictures', async () => {
  const picture = path.join(siteRoot, 'picture.png');
  await withPage({ width: 320, height: 480 }, async (p) => {
    await p.goto(`${baseUrl}/input/index.html`);
    assert.deepEqual(await p.evaluate(() => [innerWidth, innerHeight]), [320, 480]);
    await p.keyboard.press('Tab');
    assert.equal(await p.evaluate(() => document.activeElement.id), 'first');
    await p.screenshot({ path: picture });
    assert.equal(pngWidth(picture), 320);

    await p.setViewportSize({ width: 300, height: 400 });
    await p.waitForFunction(() => window.log.includes('resized to 300'));
    assert.deepEqual(await p.evaluate(() => [innerWidth, innerHeight]), [300, 400]);
  });
  await withPage({}, async (p) => {
    await p.goto(`${baseUrl}/input/index.html`);
    await p.setViewportSize({ width: 600, height: 500 });
    await p.waitForFunction(() => window.log.includes('resized to 600'));
    assert.deepEqual(await p.evaluate(() => [innerWidth, innerHeight]), [600, 500]);
    await p.screenshot({ path: picture });
    assert.equal(pngWidth(picture), 600);
  });
});
