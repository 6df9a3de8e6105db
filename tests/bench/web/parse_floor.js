// The floor of the web approach: markdown-it alone in Node, re-parsing the whole
// answer after every 5-character delta, with no maths, no DOM and no layout.
const fs = require('fs');
const md = require('markdown-it')();
const full = fs.readFileSync(process.argv[2], 'utf8');
const t0 = process.hrtime.bigint();
for (let at = 5; at < full.length + 5; at += 5)
  md.render(full.slice(0, at));
console.log(JSON.stringify({ totalMs: Number(process.hrtime.bigint() - t0) / 1e6 }));
