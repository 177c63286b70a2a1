// The drawing both floor pages share: the stored samples as the chart shows them, and no more.
// A canvas of the chart's CSS size (see below), its backing store in whole device pixels; the
// line through every sample one device pixel wide, antialiased; a dot three CSS pixels across on
// every sample, all in the series' colour on white. The x extent is the 250 samples, the y extent their
// smallest to largest value, both inside a margin the dots fit in.
"use strict";

const FLOOR_SERIES_COLOUR = "rgb(68, 102, 163)";

// The canvas takes the CSS size the page's query gives (?width=W&height=H: the chart's size in
// the measured page, so that both draw as many pixels), the chart's stored size otherwise.
(() => {
  const query = new URLSearchParams(location.search);
  const canvas = document.getElementById("floor");
  for (const side of ["width", "height"]) {
    const value = Number(query.get(side));
    if (canvas && value > 0) canvas.style[side] = `${value}px`;
  }
})();
const FLOOR_DOT_DIAMETER = 3;
const FLOOR_MARGIN = 4;

// The stored point data (flags byte, little-endian 32-bit count, then the Y values as
// little-endian doubles), given as hex digits, decoded to an array of Y values.
function floorDecodeSeries(hex) {
  const bytes = new Uint8Array(hex.length / 2);
  for (let i = 0; i < bytes.length; ++i) bytes[i] = parseInt(hex.substr(2 * i, 2), 16);
  const view = new DataView(bytes.buffer);
  if (view.getUint8(0) !== 0) throw new Error("point data with X values, colours or labels");
  const count = view.getInt32(1, true);
  const ys = new Float64Array(count);
  for (let i = 0; i < count; ++i) ys[i] = view.getFloat64(5 + 8 * i, true);
  return ys;
}

// Sizes `canvas` to its CSS size at the device pixel ratio and draws `ys` (any array-like of
// numbers) on it; `low` and `high` are the Y extent.
function floorDrawSeries(canvas, ys, low, high) {
  const ratio = window.devicePixelRatio || 1;
  const cssWidth = canvas.clientWidth;
  const cssHeight = canvas.clientHeight;
  const width = Math.round(cssWidth * ratio);
  const height = Math.round(cssHeight * ratio);
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  const context = canvas.getContext("2d");
  context.setTransform(1, 0, 0, 1, 0, 0);
  context.fillStyle = "white";
  context.fillRect(0, 0, width, height);

  const margin = FLOOR_MARGIN * ratio;
  const xScale = (width - 2 * margin) / Math.max(1, ys.length - 1);
  const yScale = (height - 2 * margin) / Math.max(1e-9, high - low);
  const xOf = (i) => margin + i * xScale;
  const yOf = (y) => height - margin - (y - low) * yScale;

  context.strokeStyle = FLOOR_SERIES_COLOUR;
  context.lineWidth = 1;
  context.beginPath();
  for (let i = 0; i < ys.length; ++i) {
    if (i === 0) context.moveTo(xOf(i), yOf(ys[i]));
    else context.lineTo(xOf(i), yOf(ys[i]));
  }
  context.stroke();

  const radius = (FLOOR_DOT_DIAMETER * ratio) / 2;
  context.fillStyle = FLOOR_SERIES_COLOUR;
  context.beginPath();
  for (let i = 0; i < ys.length; ++i) {
    const x = xOf(i);
    const y = yOf(ys[i]);
    context.moveTo(x + radius, y);
    context.arc(x, y, radius, 0, 2 * Math.PI);
  }
  context.fill();
}
