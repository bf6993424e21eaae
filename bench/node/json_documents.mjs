// Times JSON.parse and JSON.stringify (two-space indentation, as the style
// documents are written) of one document in Node.js: the peers of reading
// and writing style documents (bench/compare_documents.sh). Prints JSON: the
// median processor time in milliseconds of several runs of each, and the
// document's size in bytes. Usage: node json_documents.mjs document.json
import { readFileSync } from "node:fs";

const text = readFileSync(process.argv[2], "utf8");
const runs = 21;

function medianMs(work) {
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const start = process.cpuUsage();
    work();
    const used = process.cpuUsage(start);
    times.push((used.user + used.system) / 1000);
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(runs / 2)];
}

let parsed = JSON.parse(text);
const parseMs = medianMs(() => { parsed = JSON.parse(text); });
let written = "";
const stringifyMs = medianMs(() => { written = JSON.stringify(parsed, null, 2); });
console.log(JSON.stringify({
  bytes: Buffer.byteLength(text),
  written_bytes: Buffer.byteLength(written),
  json_parse_ms: parseMs,
  json_stringify_ms: stringifyMs,
}));
