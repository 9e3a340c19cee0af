// Has the JavaScript engine judge generated scripts: for every input menu
// whose name makes a valid variable name, its markup script and (when the
// name itself is one) its behaviour script must compile as the classic
// scripts a browser runs, and the markup script, run against a stand-in
// document, must write one string holding the menu's DIV. For every input,
// whatever its name, the modern markup script (UTF-8) must run and queue
// exactly the menu's name, LEFT, TOP and elements.
//
// usage: node check_generated_js.mjs --generator PATH INPUT...
//   PATH is tessarin-js-samples; each INPUT is a menu file or a folder of them.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { isDeepStrictEqual } from 'node:util';
import vm from 'node:vm';

const args = process.argv.slice(2);
const at = args.indexOf('--generator');
if (at < 0 || at + 1 >= args.length || args.length < 3) {
  console.error('usage: node check_generated_js.mjs --generator PATH INPUT...');
  process.exit(2);
}
const generator = args[at + 1];
const inputs = args.filter((_, i) => i !== at && i !== at + 1);

// The files are Windows-1251, as the browser is told to read them.
const decoder = new TextDecoder('windows-1251');
const identifierName = /^[\p{ID_Start}$_][\p{ID_Continue}$\u200C\u200D]*$/u;

// A valid variable name by the engine's own judgement: one identifier token
// that a declaration accepts (so no reserved word).
function isVariableName(text) {
  if (!identifierName.test(text)) return false;
  try {
    new vm.Script(`var ${text};`);
    return true;
  } catch {
    return false;
  }
}

function problemsOf(path, run) {
  const source = decoder.decode(readFileSync(path));
  let script;
  try {
    script = new vm.Script(source, { filename: path });
  } catch (e) {
    return `does not compile: ${e.message}`;
  }
  return run ? run(script) : null;
}

function writesTheMenu(script) {
  const written = [];
  const context = vm.createContext({ document: { write: (s) => written.push(s) } });
  try {
    script.runInContext(context, { timeout: 1000 });
  } catch (e) {
    return `fails when run: ${e.message}`;
  }
  if (written.length !== 1 || typeof written[0] !== 'string') return 'does not write one string';
  if (!written[0].startsWith('<DIV ID="') || !written[0].endsWith('</TBODY></TABLE></DIV>'))
    return 'does not write the menu DIV';
  return null;
}

// The modern markup script, run with a stand-in global, queues the menu.
function queuesTheMenu(path, expected) {
  let script;
  try {
    script = new vm.Script(new TextDecoder('utf-8', { fatal: true }).decode(readFileSync(path)),
      { filename: path });
  } catch (e) {
    return `does not compile: ${e.message}`;
  }
  const self = {};
  try {
    script.runInContext(vm.createContext({ self }), { timeout: 1000 });
  } catch (e) {
    return `fails when run: ${e.message}`;
  }
  const queued = self.TessarinMenus;
  if (!Array.isArray(queued) || queued.length !== 1) return 'does not queue one menu';
  // Compared as plain data: the object the script made in its own context.
  if (!isDeepStrictEqual(JSON.parse(JSON.stringify(queued[0])), expected))
    return `queues ${JSON.stringify(queued[0])} instead of ${JSON.stringify(expected)}`;
  return null;
}

const work = mkdtempSync(join(tmpdir(), 'tessarin-js-'));
let passed = 0;
let failed = 0;
let skipped = 0;
try {
  execFileSync(generator, [work, ...inputs], { stdio: ['ignore', 'inherit', 'inherit'] });
  const manifest = JSON.parse(readFileSync(join(work, 'manifest.json'), 'utf8'));
  for (const sample of manifest) {
    const checks = [
      ['markup script', sample.markup, 's' + sample.name, writesTheMenu],
      ['behaviour script', sample.behaviour, sample.name, null],
    ];
    const modernProblem = queuesTheMenu(sample.modern, sample.queued);
    if (modernProblem) {
      ++failed;
      console.log(`FAIL ${sample.input}: modern markup script ${modernProblem}`);
    } else {
      ++passed;
    }
    for (const [what, path, variable, run] of checks) {
      if (!isVariableName(variable)) {
        ++skipped;
        continue;
      }
      const problem = problemsOf(path, run);
      if (problem) {
        ++failed;
        console.log(`FAIL ${sample.input}: ${what} for the name ${JSON.stringify(sample.name)} ${problem}`);
      } else {
        ++passed;
      }
    }
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed, ${skipped} skipped`);
process.exit(failed > 0 || passed === 0 ? 1 : 0);
