// Code colouring for the app's code blocks. Bundled into one script that a QJSEngine
// evaluates once; the engine then calls OrvaneHighlight.spans(code, language).
'use strict';

require('./engine_shims.js');

const hljs = require('highlight.js/lib/core');

// The languages answers use most; anything else stays plain.
const LANGUAGES = {
  bash: require('highlight.js/lib/languages/bash'),
  c: require('highlight.js/lib/languages/c'),
  cpp: require('highlight.js/lib/languages/cpp'),
  csharp: require('highlight.js/lib/languages/csharp'),
  css: require('highlight.js/lib/languages/css'),
  diff: require('highlight.js/lib/languages/diff'),
  go: require('highlight.js/lib/languages/go'),
  java: require('highlight.js/lib/languages/java'),
  javascript: require('highlight.js/lib/languages/javascript'),
  json: require('highlight.js/lib/languages/json'),
  kotlin: require('highlight.js/lib/languages/kotlin'),
  markdown: require('highlight.js/lib/languages/markdown'),
  python: require('highlight.js/lib/languages/python'),
  rust: require('highlight.js/lib/languages/rust'),
  sql: require('highlight.js/lib/languages/sql'),
  swift: require('highlight.js/lib/languages/swift'),
  typescript: require('highlight.js/lib/languages/typescript'),
  xml: require('highlight.js/lib/languages/xml'),
  yaml: require('highlight.js/lib/languages/yaml'),
  cmake: require('highlight.js/lib/languages/cmake'),
};
for (const name of Object.keys(LANGUAGES))
  hljs.registerLanguage(name, LANGUAGES[name]);

// Flat [start, length, scope] triples (UTF-16 offsets) of the innermost scoped runs.
function collect(node, scope, at, out) {
  if (typeof node === 'string') {
    if (scope && node.length > 0)
      out.push(at, node.length, scope);
    return at + node.length;
  }
  const inner = node.scope ? node.scope.split('.')[0] : scope;
  for (const child of node.children)
    at = collect(child, inner, at, out);
  return at;
}

function spans(code, language) {
  if (!language || !hljs.getLanguage(language))
    return null;
  const result = hljs.highlight(code, { language: language, ignoreIllegals: true });
  const out = [];
  collect(result._emitter.rootNode, null, 0, out);
  return out;
}

function known(language) {
  return !!(language && hljs.getLanguage(language));
}

module.exports = { spans: spans, known: known };
