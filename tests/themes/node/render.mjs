// Renders a Vega-Lite spec (a file, or - for stdin) to SVG on stdout with
// Vega's headless renderer: node render.mjs spec.vl.json > chart.svg
import { readFileSync } from 'node:fs';
import * as vega from 'vega';
import * as vegaLite from 'vega-lite';

const source = process.argv[2] === '-' || !process.argv[2] ? 0 : process.argv[2];
const spec = JSON.parse(readFileSync(source, 'utf8'));
const compiled = vegaLite.compile(spec).spec;
const view = new vega.View(vega.parse(compiled), { renderer: 'none' });
process.stdout.write(await view.toSVG());
