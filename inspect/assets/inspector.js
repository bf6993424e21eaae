// The inspector page: draws the session's charts, explains the part under the
// mouse, sends the sheet text as it is edited and follows changes made
// elsewhere (other pages, other editors) through server-sent events.
'use strict';

const TOKEN_KEY = 'lumstyle-token';
const token = (() => {
  const fromUrl = new URLSearchParams(location.search).get('token');
  if (fromUrl) {
    sessionStorage.setItem(TOKEN_KEY, fromUrl);
    history.replaceState(null, '', location.pathname); // keep the token out of the address bar
  }
  return fromUrl || sessionStorage.getItem(TOKEN_KEY) || '';
})();

const page = {
  state: null,        // the last state from the server
  textVersion: 0,     // of the text in the editor
  sentText: null,     // the last text sent (or received), as the text box holds it
  lineEnd: '\n',      // of the server's text
  uniformLineEnds: true, // every line of the server's text ends with lineEnd
  sending: false,
  missedVersion: 0,   // announced while an edit was under way
  view: 'normal',
  pinned: null,       // {chart, parts, element} kept by a click
  shown: null,        // the key of the explanation on screen
  drawn: [],          // per chart: {svg, view} drawn
};

const $ = (id) => document.getElementById(id);

function element(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (name === 'text') node.textContent = value;
    else if (name === 'class') node.className = value;
    else if (name.startsWith('on')) node.addEventListener(name.slice(2), value);
    else node.setAttribute(name, value);
  }
  for (const child of children) node.append(child);
  return node;
}

function status(message) { $('status').textContent = message; }

async function request(path, options = {}) {
  const response = await fetch(path, options);
  const body = await response.json().catch(() => ({ error: `${response.status} ${response.statusText}` }));
  if (!response.ok) throw Object.assign(new Error(body.error || `${response.status}`), { status: response.status });
  return body;
}

function post(path, body, type = 'text/plain') {
  return request(path, { method: 'POST', body, headers: { 'X-Lumstyle-Token': token, 'Content-Type': type } });
}

// ---- Charts ----

// What the pointer is on: the scene's item or mark under it, found by the
// SVG's data-item and data-mark attributes, with the parts whose queries
// styled it and, for a mark, its data row. A line is one path per series, so
// its row is that of the vertex nearest the pointer, which the server's
// picking finds.
async function hitAt(chart, event) {
  const view = page.state.charts[chart];
  const element = event.target.closest('[data-item], [data-mark]');
  if (!element) return null;
  if (element.dataset.mark === undefined) {
    const part = view.itemParts[Number(element.dataset.item)];
    return part && view.parts.includes(part) ? { parts: [part], row: null, element } : null;
  }
  const parts = view.markParts.filter((part) => view.parts.includes(part));
  let row = Number(element.dataset.row);
  if (element.tagName === 'path') {
    const svg = element.ownerSVGElement;
    const point = new DOMPoint(event.clientX, event.clientY).matrixTransform(svg.getScreenCTM().inverse());
    const picked = await request(`/api/pick?chart=${chart}&x=${point.x}&y=${point.y}`);
    if (picked.kind === 'mark') row = picked.row;
  }
  return parts.length ? { parts, row, element } : null;
}

// The SVG text as seen in the chosen colour view: every fill, stroke and
// gradient stop through the server's map for that view. Done on the text,
// before the browser reads it, so that a chart of many marks is not walked
// node by node.
function svgInView(svg, chart) {
  if (page.view === 'normal') return svg;
  const map = chart.colorViews[page.view] || {};
  return svg.replace(/\b(fill|stroke|stop-color)="(#[0-9A-Fa-f]{6})"/g,
    (whole, attribute, color) => `${attribute}="${map[color.toUpperCase()] || color}"`);
}

// One attribute value as svgInView would write it in the chosen view.
const COLOR_ATTRIBUTE = /(?:^|\W)(?:fill|stroke|stop-color)$/;
const HEX_COLOR = /^#[0-9A-Fa-f]{6}$/;
function valueInView(attribute, value, chart) {
  if (page.view === 'normal' || !COLOR_ATTRIBUTE.test(attribute) || !HEX_COLOR.test(value)) return value;
  return (chart.colorViews[page.view] || {})[value.toUpperCase()] || value;
}

// An SVG text split at its tags: texts at even indices, tags at odd ones.
const SVG_TAG = /(<[^>]*>)/;
const SVG_ATTRIBUTE = /([^\s=]+)="([^"]*)"/g;

// Brings the drawn SVG from the text `before` to `after` (both split at
// their tags) by changing the attributes that differ, when only attribute
// values differ: an edit of a colour repaints the marks without the browser
// building and laying out every element again. False when the drawing must
// be replaced (other elements, other texts, an attribute added or removed).
function patchSvg(svg, before, after, elements) {
  if (!svg || !before || before.length !== after.length) return false;
  const changes = [];
  let ordinal = -1; // of the element each opening tag makes: the svg is 0
  for (let i = 1; i < after.length; i += 2) {
    if (before[i - 1] !== after[i - 1]) return false; // a text between tags
    const tag = after[i];
    if (!tag.startsWith('</') && !tag.startsWith('<!') && !tag.startsWith('<?')) ++ordinal;
    if (tag === before[i]) continue;
    const old = [...before[i].matchAll(SVG_ATTRIBUTE)];
    const now = [...tag.matchAll(SVG_ATTRIBUTE)];
    const name = (text) => text.slice(1).split(/[\s/>]/, 1)[0];
    if (name(before[i]) !== name(tag) || old.length !== now.length || tag.includes('&')) return false;
    for (let a = 0; a < now.length; ++a) {
      if (old[a][1] !== now[a][1]) return false;
      if (old[a][2] !== now[a][2]) changes.push([ordinal, now[a][1], now[a][2]]);
    }
  }
  if (before.at(-1) !== after.at(-1)) return false;
  if (elements.length !== ordinal + 1) return false;
  for (const [at, attribute, value] of changes) elements[at].setAttribute(attribute, value);
  return true;
}

// What the page has drawn of each chart: the SVG text it last drew whole
// (`svg`, its `svgVersion` and, split at its tags, as seen in `view`), and
// the attribute values set since by the server's patches (`patched`: by
// attribute, the values by element number, as in the normal view), which
// a change of view sets again.
function drawWhole(drawing, index, chart) {
  const drawn = page.drawn[index];
  const pieces = svgInView(chart.svg, chart).split(SVG_TAG);
  const svg = drawing.querySelector('svg');
  if (!drawn || drawn.patched.size || !patchSvg(svg, drawn.pieces, pieces, elementsOf(drawn, svg))) {
    replaceDrawing(drawing, pieces, chart);
  }
  page.drawn[index] = { svg: chart.svg, svgVersion: chart.svgVersion, view: page.view, pieces, patched: new Map(), elements: null };
}

function replaceDrawing(drawing, pieces, chart) {
  drawing.innerHTML = pieces.join('');
  const svg = drawing.querySelector('svg');
  if (svg) {
    svg.setAttribute('role', 'img');
    svg.setAttribute('aria-label', chart.title);
  }
}

// The drawing's elements in document order, as the server numbers them.
function elementsOf(drawn, svg) {
  if (!svg) return [];
  if (!drawn.elements || drawn.elements[0] !== svg) drawn.elements = [svg, ...svg.querySelectorAll('*')];
  return drawn.elements;
}

// Sets the patch's values (SvgPatch.h: by attribute and value, elements as
// runs) on the drawing; false, with nothing changed, when it does not fit.
function applyPatch(drawing, drawn, chart, changes) {
  const elements = elementsOf(drawn, drawing.querySelector('svg'));
  for (const { elements: runs } of changes) {
    for (let i = 0; i < runs.length; i += 2) if (runs[i] + runs[i + 1] > elements.length) return false;
  }
  for (const { attribute, value, elements: runs } of changes) {
    const shown = valueInView(attribute, value, chart);
    let patched = drawn.patched.get(attribute);
    if (!patched) drawn.patched.set(attribute, patched = []);
    for (let i = 0; i < runs.length; i += 2) {
      for (let at = runs[i], end = runs[i] + runs[i + 1]; at < end; ++at) {
        elements[at].setAttribute(attribute, shown);
        patched[at] = value;
      }
    }
  }
  return true;
}

// The drawing in the newly chosen view: its text's colours, then the values
// patched since.
function drawInView(drawing, index, chart) {
  const drawn = page.drawn[index];
  const pieces = svgInView(drawn.svg, chart).split(SVG_TAG);
  const svg = drawing.querySelector('svg');
  if (!patchSvg(svg, drawn.pieces, pieces, elementsOf(drawn, svg))) replaceDrawing(drawing, pieces, chart);
  const elements = elementsOf(drawn, drawing.querySelector('svg'));
  for (const [attribute, values] of drawn.patched) {
    values.forEach((value, at) => elements[at]?.setAttribute(attribute, valueInView(attribute, value, chart)));
  }
  drawn.pieces = pieces;
  drawn.view = page.view;
}

// A chart of the state: patched in place when the server sent the changes
// to the drawing this page holds, drawn from its text when it sent that.
function drawChart(drawing, index, chart) {
  const drawn = page.drawn[index];
  if (chart.patch) {
    if (drawn && drawn.svgVersion === chart.patch.from && drawn.view === page.view &&
        applyPatch(drawing, drawn, chart, chart.patch.changes)) {
      drawn.svgVersion = chart.svgVersion;
    } else {
      // Not the drawing the patch was made for: ask for the whole SVG.
      page.drawn[index] = null;
      queueMicrotask(() => refresh().catch((error) => status(error.message)));
    }
    return;
  }
  if (drawn && drawn.svgVersion === chart.svgVersion) {
    if (drawn.view !== page.view) drawInView(drawing, index, chart);
    return;
  }
  drawWhole(drawing, index, chart);
}

// `drawn=V,V`: the drawing this page holds of each chart (0 for none), so
// that the server answers with what changed in it.
function drawnQuery() {
  const count = page.state ? page.state.charts.length : 0;
  const versions = Array.from({ length: count }, (unused, index) => page.drawn[index]?.svgVersion ?? 0);
  return versions.some(Boolean) ? `?drawn=${versions.join(',')}` : '';
}

function drawCharts(state) {
  const holder = $('charts');
  state.charts.forEach((chart, index) => {
    let box = holder.children[index];
    if (!box) {
      box = element('section', { class: 'chart', 'aria-label': chart.title },
        element('h2', { text: chart.title }),
        element('div', { class: 'drawing' }),
        element('div', { class: 'parts', role: 'group', 'aria-label': `Parts of ${chart.title}` }));
      box.dataset.chart = index;
      const drawing = box.querySelector('.drawing');
      drawing.addEventListener('mousemove', (event) => hover(index, event));
      drawing.addEventListener('click', (event) => pin(index, event));
      holder.append(box);
    }
    box.classList.toggle('stale', Boolean(state.problem));
    drawChart(box.querySelector('.drawing'), index, chart);
    const partList = box.querySelector('.parts');
    const names = chart.parts.join('\n');
    if (partList.dataset.names !== names) {
      partList.dataset.names = names;
      partList.replaceChildren(...chart.parts.map((part) => element('button', {
        type: 'button', text: part, 'aria-pressed': 'false',
        onclick: () => { page.pinned = { chart: index, parts: [part], row: null }; explain(index, [part], null); },
      })));
    }
  });
  while (holder.children.length > state.charts.length) holder.lastChild.remove();
}

function drawWarnings(state) {
  const holder = $('pair-warnings');
  holder.replaceChildren();
  state.charts.forEach((chart) => {
    const pairs = chart.closePairs[page.view] || [];
    if (!pairs.length) return;
    const list = element('ul');
    for (const pair of pairs) {
      const see = (hex) => (chart.colorViews[page.view] || {})[hex] || hex;
      const first = element('span', { class: 'swatch', title: pair.first });
      const second = element('span', { class: 'swatch', title: pair.second });
      first.style.background = see(pair.first);
      second.style.background = see(pair.second);
      list.append(element('li', {}, first, second,
        `${pair.first} and ${pair.second}: CIEDE2000 ${pair.deltaE.toFixed(1)}`));
    }
    const view = page.view === 'normal' ? 'with normal colour vision' : `with ${page.view}`;
    holder.append(element('p', { text: `${chart.title}: legend colours closer than ${state.minimumDistance} ${view}, hard to tell apart:` }), list);
  });
}

function drawProblem(state) {
  const box = $('problem');
  const problem = state.problem;
  box.hidden = !problem;
  box.replaceChildren();
  if (!problem) return;
  const place = problem.line ? `${problem.line}:${problem.column}` : '';
  box.dataset.line = problem.line;
  box.dataset.column = problem.column;
  box.append(element('strong', { text: place ? `Error at ${place}` : 'Error' }),
    element('span', { text: state.valid ? ' (the charts show the last valid sheet)' : ' (no valid sheet yet)' }),
    element('div', { class: 'problem-message', text: problem.message }));
  if (problem.line) box.append(element('button', { type: 'button', text: 'Go to the error', onclick: () => selectAt(problem.line, problem.column, 1) }));
}

function drawLayers(state) {
  $('layers').textContent = state.layers.length
    ? 'Layers: ' + state.layers.map((layer) => `${layer.name} (level ${layer.level}, ${layer.rules} rules)`).join(' · ')
    : '';
}

function render(state) {
  page.state = state;
  $('sheet-name').textContent = state.sheetFile;
  $('dirty').hidden = !state.dirty;
  drawProblem(state);
  drawCharts(state);
  drawWarnings(state);
  drawLayers(state);
  if (page.pinned) explain(page.pinned.chart, page.pinned.parts, page.pinned.row, true);
}

// ---- Explanations ----

let hoverTimer = 0;
function hover(chart, event) {
  if (page.pinned || !page.state) return;
  clearTimeout(hoverTimer);
  hoverTimer = setTimeout(async () => {
    try {
      const hit = await hitAt(chart, event);
      if (hit && !page.pinned) explain(chart, hit.parts, hit.row);
    } catch (error) {
      status(`Cannot inspect: ${error.message}`);
    }
  }, 30);
}

async function pin(chart, event) {
  let hit;
  try {
    hit = await hitAt(chart, event);
  } catch (error) {
    status(`Cannot inspect: ${error.message}`);
    return;
  }
  if (!hit) return;
  document.querySelectorAll('.inspected').forEach((node) => node.classList.remove('inspected'));
  hit.element.classList.add('inspected');
  page.pinned = { chart, parts: hit.parts, row: hit.row };
  explain(chart, hit.parts, hit.row);
}

function unpin() {
  page.pinned = null;
  document.querySelectorAll('.inspected').forEach((node) => node.classList.remove('inspected'));
  document.querySelectorAll('.parts button').forEach((button) => button.setAttribute('aria-pressed', 'false'));
}

async function explain(chart, parts, row, refresh = false) {
  const key = `${page.state.version}|${chart}|${parts.join('|')}|${row}`;
  if (page.shown === key && !refresh) return;
  page.shown = key;
  document.querySelectorAll(`.chart[data-chart="${chart}"] .parts button`).forEach((button) =>
    button.setAttribute('aria-pressed', String(parts.includes(button.textContent))));
  try {
    const answers = await Promise.all(parts.map((part, i) => {
      const rowParam = row !== null && i === 0 ? `&row=${row}` : '';
      return request(`/api/explain?chart=${chart}&part=${encodeURIComponent(part)}${rowParam}`);
    }));
    if (page.shown !== key) return; // a newer question was asked meanwhile
    showExplanation(answers);
  } catch (error) {
    status(`Cannot explain: ${error.message}`);
  }
}

function ruleButton(rule, kind, verdict) {
  const where = `${rule.layerName} (layer ${rule.layer}, level ${rule.level}) · ${rule.pointer || ''}` +
    (rule.line ? ` · line ${rule.line}` : '');
  return element('button', {
    type: 'button', class: `rule ${kind}`, 'data-pointer': rule.pointer || '',
    title: 'Show this rule in the sheet text',
    onclick: () => showRule(rule.pointer),
  }, element('span', { class: 'verdict', text: verdict }), ' ',
  element('span', { class: 'where', text: where }),
  element('pre', { text: rule.source || '' }));
}

function showExplanation(answers) {
  const holder = $('explain');
  holder.replaceChildren();
  const rowAnswer = answers.find((answer) => answer.row);
  if (rowAnswer) {
    const { values, columns } = rowAnswer.row;
    const shown = columns.map((name) => `${name} = ${values[name]}`).join(', ');
    holder.append(element('p', { class: 'value', 'data-row': rowAnswer.row.index, text: `Row ${rowAnswer.row.index}: ${shown}` }));
  }
  for (const answer of answers) {
    holder.append(element('h3', { text: answer.part }));
    if (!answer.queries.length) holder.append(element('p', { class: 'hint', text: 'No query (the sheet has no valid text yet).' }));
    for (const query of answer.queries) {
      const box = element('div', { class: 'query', 'data-property': query.property },
        element('div', { class: 'query-head', text: query.property }),
        element('div', { class: 'query-selector', text: `query: ${query.query.text}` }),
        element('div', { class: 'value', text: `value: ${query.value}` }));
      if (query.winner) box.append(ruleButton(query.winner, 'winner', 'wins'));
      else box.append(element('p', { class: 'hint', text: 'No rule applies.' }));
      const others = query.candidates.slice(1);
      for (const rule of others) box.append(ruleButton(rule, 'loser', `loses at ${rule.lostAt}`));
      if (query.moreCandidates) box.append(element('p', { class: 'hint', text: `and ${query.moreCandidates} more applying rules` }));
      if (query.rejected.length) {
        const details = element('details', {}, element('summary', { text: `${query.rejected.length + query.moreRejected} rules of ${query.property} do not apply` }));
        for (const rule of query.rejected) details.append(ruleButton(rule, 'rejected', `rejected at ${rule.rejectedAt}`));
        if (query.moreRejected) details.append(element('p', { class: 'hint', text: `and ${query.moreRejected} more` }));
        box.append(details);
      }
      holder.append(box);
    }
  }
}

// ---- The sheet text ----

function offsetOf(text, line, column) {
  let offset = 0;
  for (let current = 1; current < line; ++current) {
    const next = text.indexOf('\n', offset);
    if (next < 0) return text.length;
    offset = next + 1;
  }
  // Columns count characters; a character beyond the basic plane is two units here.
  let units = 0;
  for (let i = 1; i < column && offset + units < text.length; ++i) {
    units += text.codePointAt(offset + units) > 0xffff ? 2 : 1;
  }
  return offset + units;
}

// Selects `length16` UTF-16 units of the server's text from a line and
// column; its line ends may be two units where the text box has one.
function selectAt(line, column, length16) {
  const editor = $('sheet-text');
  const text = editor.value;
  const start = offsetOf(text, line, column);
  let end = start;
  for (let left = length16; left > 0 && end < text.length; ++end) left -= text[end] === '\n' ? page.lineEnd.length : 1;
  editor.focus();
  editor.setSelectionRange(start, end);
  // Scrolls the selection into view: the line's share of the whole height.
  const lines = editor.value.split('\n').length;
  editor.scrollTop = Math.max(0, (line - 3) / lines * editor.scrollHeight);
}

async function showRule(pointer) {
  if (!pointer) return;
  try {
    const where = await request(`/api/locate?pointer=${encodeURIComponent(pointer)}`);
    selectAt(where.line, where.column, where.length16);
  } catch (error) {
    status(`Cannot show the rule: ${error.message}`);
  }
}

// Line ends. A text box holds every line end as LF, whatever the file has;
// the page edits that form of the text (`page.sentText` is the server's
// text in it) and writes the file's own line end, CRLF or LF, in what it
// sends, so a CRLF sheet stays CRLF and a keystroke stays a few bytes.
// (A text of mixed line ends takes the first one's throughout when the
// page sends it; the page says so.)
function lineEndOf(text) {
  const first = text.indexOf('\n');
  return first > 0 && text[first - 1] === '\r' ? '\r\n' : '\n';
}

// Where in the server's text an offset of the page's text is: one more
// unit per line before it when the lines end with CRLF.
function serverOffset(text, offset) {
  if (page.lineEnd === '\n') return offset;
  let lines = 0;
  for (let at = text.indexOf('\n'); at >= 0 && at < offset; at = text.indexOf('\n', at + 1)) ++lines;
  return offset + lines;
}

const toServer = (text) => (page.lineEnd === '\n' ? text : text.replaceAll('\n', page.lineEnd));

// Where the text may have changed since it was last sent, from the
// selections around each input event: the text before the first of them
// and after the last is likely unchanged. A hint, checked before it is used,
// so that a keystroke in a large sheet does not compare the whole text
// character by character.
const edited = { from: Infinity, fromEnd: Infinity };
function noteSelection(event) {
  const editor = event.target;
  edited.from = Math.min(edited.from, editor.selectionStart);
  edited.fromEnd = Math.min(edited.fromEnd, editor.value.length - editor.selectionEnd);
}
function forgetSelections() {
  edited.from = Infinity;
  edited.fromEnd = Infinity;
}

// The range [begin, end) of `previous` that `text` replaced, as short as can
// be: the longest common beginning, then the longest common end of the rest.
function changedRange(previous, text, hint) {
  const shorter = Math.min(previous.length, text.length);
  let begin = Math.min(hint.from, shorter);
  if (previous.slice(0, begin) !== text.slice(0, begin)) begin = 0; // the hint was wrong
  while (begin < shorter && previous.charCodeAt(begin) === text.charCodeAt(begin)) ++begin;
  let fromEnd = Math.min(hint.fromEnd, shorter - begin);
  if (previous.slice(previous.length - fromEnd) !== text.slice(text.length - fromEnd)) fromEnd = 0;
  while (fromEnd < shorter - begin &&
         previous.charCodeAt(previous.length - 1 - fromEnd) === text.charCodeAt(text.length - 1 - fromEnd)) ++fromEnd;
  // Never between the two halves of a character beyond the basic plane.
  const isLow = (code) => code >= 0xdc00 && code <= 0xdfff;
  if (begin > 0 && isLow(previous.charCodeAt(begin))) --begin;
  if (fromEnd > 0 && isLow(previous.charCodeAt(previous.length - fromEnd))) --fromEnd;
  return { begin, end: previous.length - fromEnd, text: text.slice(begin, text.length - fromEnd) };
}

// Sends what changed between the text the server has and the new one (a
// keystroke in a sheet of thousands of rules is a few bytes, not the whole
// sheet); the whole text when there is no common base or the server's text
// has moved on meanwhile (another page, another editor).
async function sendChange(previous, text, hint) {
  if (previous !== null && page.textVersion && page.uniformLineEnds) {
    const range = changedRange(previous, text, hint);
    const begin = serverOffset(previous, range.begin);
    const change = JSON.stringify({
      textVersion: page.textVersion, begin, end: begin + serverOffset(previous.slice(range.begin, range.end), range.end - range.begin),
      text: toServer(range.text),
    });
    try {
      return await post(`/api/edit${drawnQuery()}`, change, 'application/json');
    } catch (error) {
      if (error.status !== 409) throw error;
    }
  }
  return post(`/api/sheet${drawnQuery()}`, toServer(text));
}

async function sendText() {
  if (page.sending) return;
  const text = $('sheet-text').value;
  if (text === page.sentText) return;
  page.sending = true;
  const previous = page.sentText;
  page.sentText = text;
  const hint = { ...edited }; // the input events' since the last text sent
  forgetSelections();
  try {
    const sent = performance.now();
    const state = await sendChange(previous, text, hint);
    const received = performance.now();
    page.textVersion = state.textVersion;
    page.uniformLineEnds = true; // the server's text is the page's, with its line end
    render(state);
    // For the browser's performance tools (and the page's tests): the edit's
    // round trip, and the drawing of its answer.
    performance.measure('lumstyle edit: request', { start: sent, end: received });
    performance.measure('lumstyle edit: draw', { start: received, end: performance.now() });
    status(state.problem ? 'The sheet has an error.' : 'Drawn.');
  } catch (error) {
    status(`Cannot send the edit: ${error.message}`);
  } finally {
    page.sending = false;
  }
  // A change made elsewhere while the edit was under way.
  if (page.missedVersion > page.state.version) refresh().catch((error) => status(error.message));
  if ($('sheet-text').value !== page.sentText) sendText(); // typed on meanwhile
}

async function loadText() {
  const answer = await request('/api/text');
  const editor = $('sheet-text');
  if (editor.value !== page.sentText && page.sentText !== null) return; // the user is typing
  const { selectionStart, selectionEnd } = editor;
  editor.value = answer.text;
  editor.setSelectionRange(selectionStart, selectionEnd);
  page.sentText = editor.value; // as the text box holds it, with LF line ends
  page.textVersion = answer.textVersion;
  page.lineEnd = lineEndOf(answer.text);
  page.uniformLineEnds = toServer(page.sentText) === answer.text;
  if (!page.uniformLineEnds) status(`The sheet mixes line ends: an edit here writes ${page.lineEnd === '\n' ? 'LF' : 'CRLF'} throughout.`);
  forgetSelections();
}

async function save() {
  try {
    await sendText();
    const state = await post(`/api/save${drawnQuery()}`, '');
    render(state);
    status(`Saved to ${state.sheetFile}.`);
  } catch (error) {
    status(`Cannot save: ${error.message}`);
  }
}

// ---- Following the session ----

async function refresh() {
  const state = await request(`/api/state${drawnQuery()}`);
  if (page.state && state.version < page.state.version) return;
  render(state);
  if (state.textVersion !== page.textVersion && !page.sending) await loadText();
}

function follow() {
  const events = new EventSource(`/api/events?since=${page.state ? page.state.version : 0}`);
  events.addEventListener('version', (event) => {
    const version = Number(event.data);
    // The answer to the page's own edit brings the new state: fetching it
    // again would draw every chart twice.
    if (page.sending) page.missedVersion = Math.max(page.missedVersion, version);
    else if (!page.state || version > page.state.version) refresh().catch((error) => status(error.message));
  });
  events.onerror = () => status('Lost the connection to the server; retrying…');
  events.onopen = () => { if ($('status').textContent.startsWith('Lost')) status('Connected again.'); };
}

async function start() {
  $('sheet-text').addEventListener('beforeinput', noteSelection);
  $('sheet-text').addEventListener('input', (event) => { noteSelection(event); sendText(); });
  $('save').addEventListener('click', save);
  $('color-view').addEventListener('change', (event) => {
    page.view = event.target.value;
    if (page.state) {
      page.state.charts.forEach((chart, index) => {
        const drawing = $('charts').children[index]?.querySelector('.drawing');
        if (drawing && page.drawn[index]) drawInView(drawing, index, chart);
      });
      drawWarnings(page.state);
    }
  });
  document.addEventListener('keydown', (event) => {
    if ((event.ctrlKey || event.metaKey) && event.key === 's') { event.preventDefault(); save(); }
    if (event.key === 'Escape') unpin();
  });
  if (!token) status('This page was not opened from the address the server printed: it can show, not change.');
  try {
    await loadText();
    await refresh();
    follow();
  } catch (error) {
    status(`Cannot reach the server: ${error.message}`);
  }
}

document.addEventListener('DOMContentLoaded', start);
