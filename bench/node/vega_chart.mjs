// A point chart of a CSV file drawn by Vega-Lite to SVG, as a whole process:
// reading the file, compiling the Vega-Lite chart to Vega, laying out and writing.
// Usage: node vega_chart.mjs data.csv out.svg
// The same chart as `lumstyle chart --x x --y y --color group --size weight`.
import { readFileSync, writeFileSync } from "node:fs";
import * as vega from "vega";
import * as vegaLite from "vega-lite";

const [dataPath, outPath] = process.argv.slice(2);
const values = vega.read(readFileSync(dataPath, "utf8"), { type: "csv", parse: "auto" });
const spec = {
  $schema: "https://vega.github.io/schema/vega-lite/v5.json",
  width: 640,
  height: 400,
  data: { values },
  mark: { type: "point", filled: true },
  encoding: {
    x: { field: "x", type: "quantitative" },
    y: { field: "y", type: "quantitative" },
    color: { field: "group", type: "nominal" },
    size: { field: "weight", type: "quantitative" },
  },
};
const view = new vega.View(vega.parse(vegaLite.compile(spec).spec), { renderer: "none" });
writeFileSync(outPath, await view.toSVG());
