// Times d3 on the columns that scales_bench colours: 1,000,000 positions of
// the golden-ratio sequence (frac(i * 0.6180339887498949), rounded to float)
// through scaleSequential(interpolateViridis) and through
// piecewise(interpolateRgb) over the 23 colours of the catalog ramp, and
// 10,000,000 marks over 1,000 keys through scaleOrdinal. Each column is
// written into a preallocated array. Prints JSON: the median processor time
// (user and system, as Google Benchmark's CPU time) in nanoseconds per mark
// of several runs for each.
import { interpolateRgb, piecewise } from "d3-interpolate";
import { scaleOrdinal, scaleSequential } from "d3-scale";
import { interpolateViridis } from "d3-scale-chromatic";

const marks = 1_000_000;
const categoricalMarks = 10_000_000;
const distinctKeys = 1000;

const ramp23 = [
  "#9E3D22", "#AD4523", "#BC4D23", "#CB5522", "#D95E21", "#E76820", "#EE7725", "#F58A30",
  "#FA9E3F", "#FDB053", "#FFC171", "#D9D5C9", "#9DCBE4", "#8EC2DF", "#80B6D9", "#73A8D0",
  "#669BC7", "#5C91BF", "#5385B2", "#487AA9", "#3B6EA0", "#306495", "#2B5C8A",
];

const positions = new Float32Array(marks);
for (let i = 0; i < marks; ++i) {
  const x = i * 0.6180339887498949;
  positions[i] = x - Math.floor(x);
}

// The same draw of codes as scales_bench needs no match: any uniform codes do.
let seed = 42;
function nextCode() {
  seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
  return (seed >>> 8) % distinctKeys;
}
const keys = Array.from({ length: distinctKeys }, (_, i) => `Region ${i}`);
const codes = new Int32Array(categoricalMarks);
for (let i = 0; i < categoricalMarks; ++i) codes[i] = nextCode();
const keyColors = keys.map((_, i) => `rgb(${i % 256}, ${255 - (i % 256)}, 128)`);

function median(run, rounds, count) {
  run(); // warm up the JIT
  const samples = [];
  for (let r = 0; r < rounds; ++r) {
    const start = process.cpuUsage();
    run();
    const used = process.cpuUsage(start);
    samples.push(((used.user + used.system) * 1000) / count);
  }
  samples.sort((a, b) => a - b);
  return samples[Math.floor(samples.length / 2)];
}

const out = new Array(marks);
const viridis = scaleSequential(interpolateViridis);
const piecewise23 = piecewise(interpolateRgb, ramp23);
const ordinal = scaleOrdinal(keys, keyColors);
const categoricalOut = new Array(categoricalMarks);

const result = {
  scaleSequential_interpolateViridis: median(() => {
    for (let i = 0; i < marks; ++i) out[i] = viridis(positions[i]);
  }, 7, marks),
  piecewise_interpolateRgb_23: median(() => {
    for (let i = 0; i < marks; ++i) out[i] = piecewise23(positions[i]);
  }, 5, marks),
  scaleOrdinal_1000_keys: median(() => {
    for (let i = 0; i < categoricalMarks; ++i) categoricalOut[i] = ordinal(keys[codes[i]]);
  }, 3, categoricalMarks),
};
if (out.some((c) => typeof c !== "string") || typeof categoricalOut[7] !== "string")
  throw new Error("d3 produced no colours");
console.log(JSON.stringify(result));
