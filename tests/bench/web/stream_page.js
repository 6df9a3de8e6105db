// The stream as a web client handles it: after every 5-character delta the whole
// answer goes through KaTeX (its formulas) and markdown-it, and the result replaces
// the answer's DOM; each delta is timed up to its layout. Runs once, synchronously,
// at load, and leaves its figures in #result for the runner to read.
(function () {
  const md = window.markdownit({ html: true });
  const math = (text) => text
    .replace(/\$\$([\s\S]+?)\$\$/g, (_, tex) => katex.renderToString(tex, { displayMode: true, throwOnError: false }))
    .replace(/\$([^$\n]+?)\$/g, (_, tex) => katex.renderToString(tex, { throwOnError: false }));
  const answer = document.getElementById('answer');
  const full = window.ANSWER;
  const times = [];
  for (let at = 5; at < full.length + 5; at += 5) {
    const t0 = performance.now();
    answer.innerHTML = md.render(math(full.slice(0, at)));
    void answer.offsetHeight; // the layout is part of the delta's cost
    times.push(performance.now() - t0);
  }
  const sorted = times.slice().sort((a, b) => a - b);
  const total = times.reduce((a, b) => a + b, 0);
  document.getElementById('result').textContent = JSON.stringify({
    deltas: times.length,
    medianMs: sorted[Math.floor(sorted.length / 2)],
    p99Ms: sorted[Math.floor(sorted.length * 0.99)],
    worstMs: sorted[sorted.length - 1],
    totalMs: total,
  });
})();
