// The JS engine of Qt 6.4 follows ES5 where Object.isFrozen, Object.freeze and
// Object.getOwnPropertyNames meet a value that is not an object: they throw, where
// newer engines pass it through. The highlighter freezes its definitions at start
// and meets exactly that on their null members.
'use strict';

function notObject(value) {
  return value === null || (typeof value !== 'object' && typeof value !== 'function');
}

const isFrozen = Object.isFrozen;
const freeze = Object.freeze;
const names = Object.getOwnPropertyNames;
Object.isFrozen = function (value) { return notObject(value) ? true : isFrozen(value); };
Object.freeze = function (value) { return notObject(value) ? value : freeze(value); };
Object.getOwnPropertyNames = function (value) { return notObject(value) ? [] : names(value); };

// Nor does it know Unicode property escapes ("\p{XID_Start}"), which the bundler leaves
// to the RegExp constructor, and with the "u" flag a global search finds nothing at
// all. Patterns with the flag come back without it, their property escapes as the
// nearest classes; for colouring code the difference is immaterial.
const CLASSES = {
  XID_Start: 'A-Za-z\\u00AA\\u00B5\\u00BA\\u00C0-\\u00D6\\u00D8-\\u00F6\\u00F8-\\uFFFF',
  XID_Continue: '0-9A-Za-z_\\u00AA\\u00B5\\u00B7\\u00BA\\u00C0-\\u00D6\\u00D8-\\u00F6\\u00F8-\\uFFFF',
};

function withoutPropertyEscapes(source) {
  let out = '';
  let inClass = false;
  for (let i = 0; i < source.length; i++) {
    const c = source[i];
    if (c === '\\') {
      const m = /^\\p\{(\w+)\}/.exec(source.slice(i));
      if (m && CLASSES[m[1]]) {
        out += inClass ? CLASSES[m[1]] : '[' + CLASSES[m[1]] + ']';
        i += m[0].length - 1;
        continue;
      }
      out += c + (source[i + 1] || '');
      i++;
      continue;
    }
    if (c === '[' && !inClass)
      inClass = true;
    else if (c === ']' && inClass)
      inClass = false;
    out += c;
  }
  return out;
}

const global = Function('return this')();
const NativeRegExp = global.RegExp;
function CompatRegExp(pattern, flags) {
  if (typeof flags === 'string' && flags.indexOf('u') >= 0) {
    const source = typeof pattern === 'string' ? pattern : pattern.source;
    return new NativeRegExp(withoutPropertyEscapes(source), flags.replace('u', ''));
  }
  return new NativeRegExp(pattern, flags);
}
CompatRegExp.prototype = NativeRegExp.prototype;
Object.setPrototypeOf(CompatRegExp, NativeRegExp);
global.RegExp = CompatRegExp;
