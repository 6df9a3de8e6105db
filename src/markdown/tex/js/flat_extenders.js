// Stretchy delimiters and arrows are drawn from end pieces and an extender glyph. The
// stock output draws the extender inside a nested <svg> that clips an oversized copy;
// the Qt SVG renderer drops a nested <svg> and everything drawn after it, so tall
// brackets lost their middles and the rest of the formula. Here the extender's ink is
// scaled to fill exactly the gap between the end pieces, inside a plain <g>.
'use strict';

const { SVGmo } = require('mathjax-full/js/output/svg/Wrappers/mo.js');

// Overlap with the end pieces, in em, as the stock routine has it.
const FUZZ = 0.1;

// The ink box of a glyph outline in em: [xMin, yMin, xMax, yMax]. The font's outlines
// use absolute commands only (M, L, H, V, Q, T, C, S); control points bound the curves.
function inkBox(path) {
  const box = [Infinity, Infinity, -Infinity, -Infinity];
  const add = (x, y) => {
    if (x !== null) { box[0] = Math.min(box[0], x); box[2] = Math.max(box[2], x); }
    if (y !== null) { box[1] = Math.min(box[1], y); box[3] = Math.max(box[3], y); }
  };
  const tokens = path.match(/[A-Za-z]|-?(?:\d+\.?\d*|\.\d+)(?:e-?\d+)?/g) || [];
  let command = 'M';
  let numbers = [];
  const flush = () => {
    if (command === 'H') numbers.forEach((x) => add(x, null));
    else if (command === 'V') numbers.forEach((y) => add(null, y));
    else for (let i = 0; i + 1 < numbers.length; i += 2) add(numbers[i], numbers[i + 1]);
    numbers = [];
  };
  for (const token of tokens) {
    if (/[A-Za-z]/.test(token)) {
      flush();
      command = token.toUpperCase();
    } else {
      numbers.push(parseFloat(token));
    }
  }
  flush();
  if (!(box[0] <= box[2] && box[1] <= box[3]))
    return null;
  return box.map((v) => v / 1000);
}

const inkCache = new Map();

function glyphInk(wrapper, n, variant) {
  const key = variant + '/' + n;
  if (!inkCache.has(key)) {
    const [h, d, w, data] = wrapper.getChar(n, variant);
    const ink = data && typeof data.p === 'string' ? inkBox(data.p) : null;
    inkCache.set(key, ink || [0, -d, w, h]);
  }
  return inkCache.get(key);
}

// Places glyph n of the variant so that its ink spans [from, to] along one axis
// (0: x, 1: y), at offset `across` on the other axis.
function placeStretched(wrapper, n, variant, axis, from, to, across) {
  const ink = glyphInk(wrapper, n, variant);
  const inkFrom = ink[axis];
  const inkTo = ink[axis + 2];
  if (!(inkTo > inkFrom))
    return;
  const scale = (to - from) / (inkTo - inkFrom);
  const shift = from - scale * inkFrom;
  const fixed = (v) => wrapper.fixed(v);
  const transform = axis === 1
    ? 'translate(' + fixed(across) + ',' + fixed(shift) + ') scale(1,' + wrapper.jax.fixed(scale, 3) + ')'
    : 'translate(' + fixed(shift) + ',' + fixed(across) + ') scale(' + wrapper.jax.fixed(scale, 3) + ',1)';
  const g = wrapper.svg('g', { transform });
  wrapper.addGlyph(n, variant, 0, 0, g);
  wrapper.adaptor.append(wrapper.element, g);
}

SVGmo.prototype.addExtV = function (n, v, H, D, T, B, W) {
  if (!n)
    return;
  T = Math.max(0, T - FUZZ);
  B = Math.max(0, B - FUZZ);
  const w = this.getChar(n, v)[2];
  const bottom = B - D;
  const top = H - T;
  if (top <= bottom)
    return;
  placeStretched(this, n, v, 1, bottom, top, (W - w) / 2);
};

SVGmo.prototype.addExtH = function (n, v, W, L, R, x) {
  if (x === undefined)
    x = 0;
  if (!n)
    return;
  R = Math.max(0, R - FUZZ);
  L = Math.max(0, L - FUZZ);
  const left = x + L;
  const right = x + W - R;
  if (right <= left)
    return;
  placeStretched(this, n, v, 0, left, right, 0);
};

module.exports = { inkBox };
