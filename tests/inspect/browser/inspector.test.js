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
  const selected = await page.$eval('#sheet-text', (editor) => editor.value.slice(editor.selectionStart, editor.selectionEnd));
  assert.equal(selected, '{"element": "mark", "property": "mark-color", "color": "#E15759"}');
  await page.close();
});

test('editing a colour in the text changes the marks', async () => {
  const page = await openPage(url);
  assert.deepEqual(new Set(await fills(page)), new Set(['#E15759']));
  await typeOver(page, '#E15759', '#2A9D8F');
  await page.waitForFunction(() => [...document.querySelectorAll('.drawing svg .mark')].every((mark) => mark.getAttribute('fill') === '#2A9D8F'));
  assert.equal(await page.$eval('#dirty', (node) => node.hidden), false);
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

// Edit one rule of a 20,000-rule sheet drawn with 10,000 marks: the time
// from the keystroke's input event to the marks' new fill in the page.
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
    const times = [];
    for (const [from, to] of [['#E15759', '#E15758'], ['#E15758', '#E15757'], ['#E15757', '#E15756'], ['#E15756', '#E15755'], ['#E15755', '#E15754']]) {
      times.push(await page.$eval('#sheet-text', (editor, edit) => new Promise((resolve) => {
        const [oldColor, newColor] = edit;
        const drawing = document.querySelector('.drawing');
        const start = performance.now();
        const observer = new MutationObserver(() => {
          const mark = drawing.querySelector('svg .mark');
          if (mark && mark.getAttribute('fill') === newColor) {
            observer.disconnect();
            resolve(performance.now() - start);
          }
        });
        observer.observe(drawing, { childList: true, subtree: true, attributes: true });
        editor.value = editor.value.replace(oldColor, newColor);
        editor.dispatchEvent(new Event('input'));
      }), [from, to]));
    }
    times.sort((a, b) => a - b);
    const median = times[Math.floor(times.length / 2)];
    console.log(`# edit -> updated chart, 20,000 rules and 10,000 marks: median ${median.toFixed(1)} ms ` +
      `(of ${times.map((t) => t.toFixed(1)).join(', ')} ms)`);
    await page.close();
  } finally {
    await stopServer(big.child);
  }
});
