// Times d3-interpolate on the ramp that palette_bench's BM_GetColorNormalized
// reads: piecewise linear RGB interpolation over the 23 colours of
// "orange_blue_diverging_10_0" at 1,000 evenly spaced positions. Prints the
// median nanoseconds per colour of several runs.
import { interpolateRgb, piecewise } from "d3-interpolate";

const colors = [
  "#9E3D22", "#AD4523", "#BC4D23", "#CB5522", "#D95E21", "#E76820", "#EE7725", "#F58A30",
  "#FA9E3F", "#FDB053", "#FFC171", "#D9D5C9", "#9DCBE4", "#8EC2DF", "#80B6D9", "#73A8D0",
  "#669BC7", "#5C91BF", "#5385B2", "#487AA9", "#3B6EA0", "#306495", "#2B5C8A",
];
const ramp = piecewise(interpolateRgb, colors);
const positions = Array.from({ length: 1000 }, (_, i) => i / 999);

function run(rounds) {
  let sink = 0;
  const start = process.hrtime.bigint();
  for (let r = 0; r < rounds; ++r)
    for (const t of positions) sink += ramp(t).length;
  const elapsed = Number(process.hrtime.bigint() - start);
  if (sink === 0) throw new Error("no colours produced");
  return elapsed / (rounds * positions.length);
}

run(200); // warm up the JIT
const samples = Array.from({ length: 5 }, () => run(500)).sort((a, b) => a - b);
console.log(samples[2].toFixed(2));
