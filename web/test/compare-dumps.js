// Compares the browser build's state dump with the desktop build's for the same run:
//   node compare-dumps.js <desktop.json> <browser.json>
// Everything must be equal: object paths, names, flags, counts, text, the log. Floats must be
// equal too, except for a rounding-level difference (1e-5 relative): the two C libraries' float
// sin/cos/atan2 may differ in the last bit, which a spinning wheel accumulates.
'use strict';
const fs = require('fs');
const [a, b] = process.argv.slice(2).map((f) => JSON.parse(fs.readFileSync(f, 'utf8')));
const exact = [], near = [];
function walk(x, y, where) {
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
