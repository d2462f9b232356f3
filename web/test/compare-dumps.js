// Compares the browser build's state dump with the desktop build's for the same run:
//   node compare-dumps.js <desktop.json> <browser.json>
// Everything must be equal: object paths, names, flags, counts, text, the log. Floats must be
// equal too, except for a rounding-level difference (1e-5 relative): the two C libraries' float
// sin/cos/atan2 may differ in the last bit, which a spinning wheel accumulates. Euler angles are
// compared as the rotations they stand for, within 1e-3 radians: next to a pitch of 90 degrees
// the pitch is read back through asin, where one float rounding step of its argument moves it
// by about the square root of that step (some 3e-4 radians).
'use strict';
const fs = require('fs');
const [a, b] = process.argv.slice(2).map((f) => JSON.parse(fs.readFileSync(f, 'utf8')));
const exact = [], near = [];
// Rotation of Euler angles in degrees, as the engine composes them: about y, then x, then z.
function quat([x, y, z]) {
  const h = Math.PI / 360;
  const axis = (a, i) => { const q = [0, 0, 0, Math.cos(a * h)]; q[i] = Math.sin(a * h); return q; };
  const mul = (a, b) => [a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
    a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
    a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
    a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]];
  return mul(mul(axis(y, 1), axis(x, 0)), axis(z, 2));
}
function sameRotation(a, b) {
  const p = quat(a), q = quat(b);
  const dot = Math.abs(p[0] * q[0] + p[1] * q[1] + p[2] * q[2] + p[3] * q[3]);
  return 2 * Math.acos(Math.min(1, dot)) < 1e-3;  // radians
}
function walk(x, y, where) {
  if (where.endsWith('.euler') && Array.isArray(x) && Array.isArray(y) && x.length === 3 && y.length === 3 &&
      x.concat(y).every((v) => typeof v === 'number') && JSON.stringify(x) !== JSON.stringify(y)) {
    (sameRotation(x, y) ? near : exact).push(`${where}: ${JSON.stringify(x)} vs ${JSON.stringify(y)}`);
    return;
  }
  if (typeof x === 'number' && typeof y === 'number') {
    if (x === y) return;
    const scale = Math.max(1, Math.abs(x), Math.abs(y));
    (Math.abs(x - y) <= 1e-5 * scale ? near : exact).push(`${where}: ${x} vs ${y}`);
    return;
  }
  if (Array.isArray(x) && Array.isArray(y) && x.length === y.length) {
    x.forEach((v, i) => walk(v, y[i], `${where}[${i}]`));
    return;
  }
  if (x && y && typeof x === 'object' && typeof y === 'object' && !Array.isArray(x) && !Array.isArray(y)) {
    const keys = new Set([...Object.keys(x), ...Object.keys(y)]);
    for (const k of keys) walk(x[k], y[k], x.path && k !== 'path' ? `${x.path}.${k}` : `${where}.${k}`);
    return;
  }
  if (JSON.stringify(x) !== JSON.stringify(y)) exact.push(`${where}: ${JSON.stringify(x)} vs ${JSON.stringify(y)}`);
}
walk(a, b, '');
console.log(`dumps: ${a.objects.length} objects at frame ${a.frame}; ${near.length} floats off by rounding, ${exact.length} differences`);
for (const d of near.slice(0, 3)) console.log('  ~ ' + d);
for (const d of exact.slice(0, 20)) console.log('  ! ' + d);
process.exitCode = exact.length ? 1 : 0;
