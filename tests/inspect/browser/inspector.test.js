// The inspector's page in a real browser: Debian's chromium driven headless
// by puppeteer-core (no browser download). Run by ctest as
//
//   node inspector.test.js LUMSTYLE
//
// Exit status 77 (a skip for ctest) with a message when node_modules,
// chromium or the tool is missing.
'use strict';

const { test, after, before } = require('node:test');
const assert = require('node:assert/strict');
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const SKIP = 77;
const CHROMIUM = process.env.LUMSTYLE_CHROMIUM || '/usr/bin/chromium';
const lumstyle = process.argv[2];

function skip(message) {
  console.log(`SKIP: ${message}`);
  process.exit(SKIP);
}

let puppeteer;
try {
  puppeteer = require('puppeteer-core');
} catch {
  skip('puppeteer-core is not installed: run `npm ci` in tests/inspect/browser (scripts/test.sh does)');
}
if (!fs.existsSync(CHROMIUM)) skip(`no browser at ${CHROMIUM}: install Debian's chromium (scripts/test.sh does)`);
if (!lumstyle || !fs.existsSync(lumstyle)) skip('give the lumstyle program as the first argument');

// Two layers: the workbook's mark colour wins over the theme's.
const SHEET = `{
  "format": "lumstylemodel/style-sheet",
  "version": 1,
  "properties": {"mark-color": 130},
  "layers": [
    {"name": "theme", "level": 0, "rules": [
      {"element": "mark", "property": "mark-color", "color": "#4E79A7"}
    ]},
    {"name": "workbook", "level": 1, "rules": [
      {"element": "mark", "property": "mark-color", "color": "#E15759"}
    ]}
  ]
}
`;
// As the library's deuteranopia simulation sees #E15759 (checked against
// SimulateColorVision by the C++ tests of the colour views).
const E15759_WITH_DEUTERANOPIA = '#9D9056';

const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'lumstyle-inspector-'));
const sheetFile = path.join(folder, 'chart.styles.json');
const dataFile = path.join(folder, 'data.csv');
let server;
let url;
let browser;

function startServer(sheet, data, args = []) {
  return new Promise((resolve, reject) => {
    const child = spawn(lumstyle, ['serve', '--sheet', sheet, '--data', data, '--x', 'x', '--y', 'y', ...args],
      { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    let err = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const found = out.match(/http:\/\/\S+/);
      if (found) resolve({ child, url: found[0] });
    });
    child.stderr.on('data', (chunk) => { err += chunk; });
    child.on('exit', (code) => reject(new Error(`lumstyle serve ended (${code}): ${err}`)));
  });
}

async function stopServer(child) {
  const ended = new Promise((resolve) => child.on('exit', resolve));
  child.kill('SIGTERM');
  return ended;
}

async function openPage(address) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 900 });
  page.on('pageerror', (error) => { throw error; });
  await page.goto(address);
  await page.waitForSelector('.drawing svg .mark');
  return page;
}

const fills = (page) => page.$$eval('.drawing svg .mark', (marks) => marks.map((mark) => mark.getAttribute('fill')));

// Replaces `from` by `to` in the editor by typing, as a user would.
async function typeOver(page, from, to) {
  await page.$eval('#sheet-text', (editor, text) => {
    const start = editor.value.indexOf(text);
    editor.focus();
    editor.setSelectionRange(start, start + text.length);
  }, from);
  await page.keyboard.type(to);
}

before(async () => {
  fs.writeFileSync(sheetFile, SHEET);
  fs.writeFileSync(dataFile, 'x,y\n1,2\n2,3\n3,5\n4,4\n');
  ({ child: server, url } = await startServer(sheetFile, dataFile));
  browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: 'new',
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', `--user-data-dir=${fs.mkdtempSync(path.join(folder, 'profile-'))}`],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) await stopServer(server);
  fs.rmSync(folder, { recursive: true, force: true });
});

test('hovering a mark names the rule the resolver names', async () => {
  const resolved = JSON.parse(execFileSync(lumstyle,
    ['resolve', sheetFile, '--element', 'mark', '--property', 'mark-color', '--json'], { encoding: 'utf8' }));
  const page = await openPage(url);
  await page.hover('.drawing svg .mark');
  await page.waitForSelector('.query[data-property="mark-color"] .rule.winner');
  const winner = await page.$eval('.query[data-property="mark-color"] .rule.winner', (rule) => rule.dataset.pointer);
  assert.equal(winner, resolved.winner.pointer);
  const where = await page.$eval('.query[data-property="mark-color"] .rule.winner .where', (node) => node.textContent);
  assert.match(where, new RegExp(`^${resolved.winner.layerName} `));
  // The runner-up says where it lost.
  const loser = await page.$eval('.query[data-property="mark-color"] .rule.loser .verdict', (node) => node.textContent);
  assert.equal(loser, 'loses at level');
  // Clicking the rule selects it in the sheet text.
  await page.click('.query[data-property="mark-color"] .rule.winner');
  // The page asks the server where the rule is before selecting it.
  await page.waitForFunction(() => {
    const editor = document.getElementById('sheet-text');
    return editor.selectionEnd > editor.selectionStart;
  });
  const selected = await page.$eval('#sheet-text', (editor) => editor.value.slice(editor.selectionStart, editor.selectionEnd));
  assert.equal(selected, '{"element": "mark", "property": "mark-color", "color": "#E15759"}');
  await page.close();
});

// Marks coloured by a field: the colour comes from the encoding rule of the
// "marks by kind" part, and each mark shows its own data row. The page finds
// the mark under the pointer by the SVG's data-mark and data-row (points),
// and for a line, one path per series, by the server's picking of the
// vertex nearest the pointer.
test('hovering a given mark shows its row and the rule that coloured it', async () => {
  const kindSheet = path.join(folder, 'kinds.styles.json');
  const kindData = path.join(folder, 'kinds.csv');
  fs.writeFileSync(kindSheet, SHEET.replace('{"element": "mark", "property": "mark-color", "color": "#E15759"}',
    '{"element": "mark", "property": "mark-color", "color": "#E15759"},\n' +
    '      {"element": "mark", "fields": ["[kind]"], "fieldType": 1, "property": "mark-color",' +
    ' "encoding": {"kind": "palette-color", "basePalette": "lumora10_10_0"}}'));
  fs.writeFileSync(kindData, 'x,y,kind\n1,2,apple\n2,3,pear\n3,5,apple\n4,4,plum\n');
  for (const mark of ['point', 'line']) {
    const kinds = await startServer(kindSheet, kindData, ['--color', 'kind', '--mark', mark]);
    try {
      const page = await openPage(kinds.url);
      // Points: row 3 (x 4, plum), its own mark. Lines: the apple series
      // (rows 0 and 2, the one path of two vertices), pointed at a quarter
      // of the way from its first vertex, which is nearest: row 0.
      const where = await page.$$eval('.mark', (elements, kind) => {
        if (kind === 'point') {
          const box = elements.find((element) => element.dataset.row === '3').getBoundingClientRect();
          return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
        }
        const vertices = (element) => element.getAttribute('d').split(/[ML]/).filter((part) => part.trim())
          .map((part) => part.trim().split(/\s+/).map(Number));
        const apple = elements.find((element) => vertices(element).length === 2);
        const [[x0, y0], [x1, y1]] = vertices(apple);
        const point = new DOMPoint(x0 + (x1 - x0) / 4, y0 + (y1 - y0) / 4).matrixTransform(apple.getScreenCTM());
        return { x: point.x, y: point.y };
      }, mark);
      await page.mouse.move(where.x, where.y);
      await page.waitForSelector('#explain p.value[data-row]');
      const row = await page.$eval('#explain p.value[data-row]', (node) => ({ index: node.dataset.row, text: node.textContent }));
      const expected = mark === 'point' ? ['3', 'Row 3: x = 4, y = 4, kind = plum'] : ['0', 'Row 0: x = 1, y = 2, kind = apple'];
      assert.deepEqual([row.index, row.text], expected);
      const colour = '.query[data-property="mark-color"]';
      await page.waitForSelector(`${colour} .rule.winner`);
      const winners = await page.$$eval(`${colour} .rule.winner`, (rules) => rules.map((rule) => rule.dataset.pointer));
      assert.ok(winners.includes('/layers/1/rules/1'), `the encoding rule colours the marks: ${winners}`);
      await page.close();
    } finally {
      await stopServer(kinds.child);
    }
  }
});

test('editing a colour in the text changes the marks', async () => {
  const page = await openPage(url);
  assert.deepEqual(new Set(await fills(page)), new Set(['#E15759']));
  await page.$eval('.drawing', (drawing) => {
    window.replacedNodes = 0;
    new MutationObserver((records) => { window.replacedNodes += records.filter((record) => record.type === 'childList').length; })
      .observe(drawing, { childList: true, subtree: true });
  });
  await typeOver(page, '#E15759', '#2A9D8F');
  await page.waitForFunction(() => [...document.querySelectorAll('.drawing svg .mark')].every((mark) => mark.getAttribute('fill') === '#2A9D8F'));
  assert.equal(await page.$eval('#dirty', (node) => node.hidden), false);
  assert.equal(await page.evaluate(() => window.replacedNodes), 0, 'a new colour repaints the marks in place');
  // The drawing was repainted in place, attribute by attribute: it must be
  // the drawing a page opened now makes of the same state, in every view.
  const fresh = await openPage(url);
  const drawing = (of) => of.$eval('.drawing', (node) => node.innerHTML);
  for (const view of ['deuteranopia', 'normal']) {
    await page.select('#color-view', view);
    await fresh.select('#color-view', view);
    assert.equal(await drawing(page), await drawing(fresh), view);
  }
  await fresh.close();
  await typeOver(page, '#2A9D8F', '#E15759');
  await page.waitForFunction(() => document.querySelector('.drawing svg .mark').getAttribute('fill') === '#E15759');
  await page.close();
});

test('an invalid document shows its line:column and the last chart stays', async () => {
  const page = await openPage(url);
  const before = await fills(page);
  // Line 9 is `    {"name": "workbook", "level": 1, "rules": [`; its "level" value goes.
  await typeOver(page, '"level": 1,', '"level": ,');
  // Where `lumstyle check` puts the error in the same text.
  const broken = path.join(folder, 'broken.json');
  fs.writeFileSync(broken, await page.$eval('#sheet-text', (editor) => editor.value));
  let checked = '';
  try { execFileSync(lumstyle, ['check', broken], { encoding: 'utf8', stdio: 'pipe' }); } catch (error) { checked = error.stderr; }
  const [, line, column] = checked.match(/broken\.json:(\d+):(\d+)/);
  await page.waitForSelector('#problem:not([hidden])');
  const problem = await page.$eval('#problem', (node) => ({ line: node.dataset.line, column: node.dataset.column, text: node.textContent }));
  assert.equal(problem.line, '9');
  assert.equal(problem.line, line);
  assert.equal(problem.column, column);
  assert.match(problem.text, new RegExp(`Error at ${line}:${column}`));
  assert.deepEqual(await fills(page), before);
  assert.equal(await page.$eval('.chart', (chart) => chart.classList.contains('stale')), true);
  await typeOver(page, '"level": ,', '"level": 1,');
  await page.waitForSelector('#problem', { hidden: true });
  await page.close();
});

test('the deuteranopia view repaints the fills as simulated', async () => {
  const page = await openPage(url);
  assert.deepEqual(new Set(await fills(page)), new Set(['#E15759']));
  await page.select('#color-view', 'deuteranopia');
  assert.deepEqual(new Set(await fills(page)), new Set([E15759_WITH_DEUTERANOPIA]));
  await page.select('#color-view', 'normal');
  assert.deepEqual(new Set(await fills(page)), new Set(['#E15759']));
  await page.close();
});

test('saving writes the text to the file', async () => {
  const page = await openPage(url);
  await typeOver(page, '#4E79A7', '#264653');
  await page.waitForFunction(() => !document.querySelector('#dirty').hidden);
  await page.keyboard.down('Control');
  await page.keyboard.press('s');
  await page.keyboard.up('Control');
  await page.waitForFunction(() => document.querySelector('#dirty').hidden);
  const text = await page.$eval('#sheet-text', (editor) => editor.value);
  assert.equal(fs.readFileSync(sheetFile, 'utf8'), text);
  assert.match(text, /#264653/);
  await page.close();
});

test('an edit made on disk shows up in the page', async () => {
  const page = await openPage(url);
  const onDisk = fs.readFileSync(sheetFile, 'utf8').replace('#E15759', '#6A4C93');
  fs.writeFileSync(`${sheetFile}.new`, onDisk);
  fs.renameSync(`${sheetFile}.new`, sheetFile);
  await page.waitForFunction(() => document.querySelector('.drawing svg .mark').getAttribute('fill') === '#6A4C93');
  assert.equal(await page.$eval('#sheet-text', (editor) => editor.value), onDisk);
  await page.close();
});

// A browser's text box holds line ends as LF whatever the file has: the
// page must still follow edits on disk, send keystrokes as small ranges of
// the server's text and keep the file's CRLF line ends through a save.
test('a sheet with CRLF line ends keeps them through edits and saves', async () => {
  const crlfSheet = path.join(folder, 'crlf.styles.json');
  const crlfText = SHEET.replace(/\n/g, '\r\n');
  fs.writeFileSync(crlfSheet, crlfText);
  const crlf = await startServer(crlfSheet, dataFile);
  try {
    const page = await openPage(crlf.url);
    const onDisk = crlfText.replace('#E15759', '#6A4C93');
    fs.writeFileSync(`${crlfSheet}.new`, onDisk);
    fs.renameSync(`${crlfSheet}.new`, crlfSheet);
    await page.waitForFunction(() => document.querySelector('.drawing svg .mark').getAttribute('fill') === '#6A4C93');
    await page.waitForFunction((text) => document.querySelector('#sheet-text').value === text, {}, onDisk.replace(/\r\n/g, '\n'));
    const sent = [];
    page.on('request', (request) => { if (/\/api\/(edit|sheet)/.test(request.url())) sent.push(request.postData()); });
    await typeOver(page, '#6A4C93', '#2A9D8F');
    await page.waitForFunction(() => document.querySelector('.drawing svg .mark').getAttribute('fill') === '#2A9D8F');
    await page.keyboard.down('Control');
    await page.keyboard.press('s');
    await page.keyboard.up('Control');
    await page.waitForFunction(() => document.querySelector('#dirty').hidden);
    assert.equal(fs.readFileSync(crlfSheet, 'utf8'), crlfText.replace('#E15759', '#2A9D8F'));
    assert.ok(sent.length > 0 && sent.every((body) => body.length < 100), `keystrokes sent as small ranges: ${sent.map((body) => body.length)}`);
    await page.close();
  } finally {
    await stopServer(crlf.child);
  }
});

// Edit one rule of a 20,000-rule sheet drawn with 10,000 marks: the time
// from the keystroke's input event to the marks' new fill in the page, and
// to the next frame the browser paints; then where it went: the server's
// stages (its Server-Timing header), the transfer, and the page's drawing.
// A measurement, printed, not a pass/fail limit: the build type and the
// machine's load decide the figure (docs/inspector.md has the figures).
test('edit to updated chart with 20,000 rules and 10,000 marks (measured)', async () => {
  const rules = [];
  for (let i = 0; i < 20000; ++i)
    rules.push(`      {"element": "mark", "fields": ["[f${i}]"], "fieldType": 1, "property": "mark-color", "color": "#102030"}`);
  const bigSheet = SHEET.replace('"rules": [\n      {"element": "mark", "property": "mark-color", "color": "#4E79A7"}',
    `"rules": [\n${rules.join(',\n')},\n      {"element": "mark", "property": "mark-color", "color": "#4E79A7"}`);
  const rows = ['x,y'];
  for (let i = 0; i < 10000; ++i) rows.push(`${i % 997},${(i * 7919) % 1009}`);
  const bigSheetFile = path.join(folder, 'big.styles.json');
  const bigData = path.join(folder, 'big.csv');
  fs.writeFileSync(bigSheetFile, bigSheet);
  fs.writeFileSync(bigData, rows.join('\n') + '\n');
  const big = await startServer(bigSheetFile, bigData);
  try {
    const page = await openPage(big.url);
    assert.equal((await fills(page)).length, 10000);
    // One keystroke per edit, as a user types: the last digit of the
    // workbook's mark colour, selected and typed over.
    const digitAt = await page.$eval('#sheet-text', (editor) => editor.value.indexOf('#E15759') + 6);
    const runs = [];
    const edits = 7;
    for (let i = 0; i < edits; ++i) {
      const digit = String(8 - i);
      await page.$eval('#sheet-text', (editor, at) => { editor.focus(); editor.setSelectionRange(at, at + 1); }, digitAt);
      // Listening before the keystroke; the answer is read after it.
      await page.$eval('#sheet-text', (editor, newColor) => { window.measuredEdit = new Promise((resolve) => {
        const drawing = document.querySelector('.drawing');
        performance.clearResourceTimings();
        performance.clearMeasures();
        let start = NaN;
        editor.addEventListener('input', () => { start = performance.now(); }, { once: true, capture: true });
        const observer = new MutationObserver(() => {
          const mark = drawing.querySelector('svg .mark');
          if (!mark || mark.getAttribute('fill') !== newColor) return;
          observer.disconnect();
          const updated = performance.now() - start;
          // After the next frame is painted.
          requestAnimationFrame(() => setTimeout(() => {
            const sheet = performance.getEntriesByType('resource').find((entry) => /\/api\/(edit|sheet)(\?|$)/.test(entry.name));
            const measure = (name) => performance.getEntriesByName(name, 'measure').at(-1)?.duration ?? NaN;
            const server = Object.fromEntries((sheet?.serverTiming ?? []).map((stage) => [stage.name, stage.duration]));
            const serverTotal = Object.values(server).reduce((sum, value) => sum + value, 0);
            resolve({
              updated,
              painted: performance.now() - start,
              server,
              // Request sent to response read, less the server's stages:
              // the transfer both ways and the HTTP handling.
              transfer: sheet ? sheet.responseEnd - sheet.requestStart - serverTotal : NaN,
              request: measure('lumstyle edit: request'),
              draw: measure('lumstyle edit: draw'),
            });
          }, 0));
        });
        observer.observe(drawing, { childList: true, subtree: true, attributes: true });
      }); }, `#E1575${digit}`);
      await page.keyboard.type(digit);
      runs.push(await page.evaluate(() => window.measuredEdit));
    }
    const median = (values) => {
      const sorted = values.filter((value) => Number.isFinite(value)).sort((a, b) => a - b);
      return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
    };
    const ms = (value) => `${value.toFixed(1)} ms`;
    // The first edit also finds where every rule is in the text; the figure
    // is of the edits after it.
    const steady = runs.slice(1);
    console.log(`# edit -> updated chart, 20,000 rules and 10,000 marks: median ${ms(median(steady.map((run) => run.updated)))}` +
      ` to the updated marks, ${ms(median(steady.map((run) => run.painted)))} to the next painted frame` +
      ` (first edit ${ms(runs[0].updated)}; each: ${steady.map((run) => run.updated.toFixed(1)).join(', ')} ms)`);
    const stages = Object.keys(steady[0].server);
    console.log(`#   server: ${stages.map((stage) => `${stage} ${ms(median(steady.map((run) => run.server[stage])))}`).join(', ')}`);
    console.log(`#   transfer and HTTP ${ms(median(steady.map((run) => run.transfer)))}; ` +
      `page: request to answer ${ms(median(steady.map((run) => run.request)))}, drawing ${ms(median(steady.map((run) => run.draw)))}`);
    await page.close();
  } finally {
    await stopServer(big.child);
  }
});
