// TeX to SVG for the app's formulas. Bundled into one script that a QJSEngine
// evaluates once; the engine then calls OrvaneTex.render(source, display) per formula.
'use strict';

const { mathjax } = require('mathjax-full/js/mathjax.js');
const { TeX } = require('mathjax-full/js/input/tex.js');
const { SVG } = require('mathjax-full/js/output/svg.js');
const { liteAdaptor } = require('mathjax-full/js/adaptors/liteAdaptor.js');
const { RegisterHTMLHandler } = require('mathjax-full/js/handlers/html.js');
const { Configuration } = require('mathjax-full/js/input/tex/Configuration.js');
const { CommandMap } = require('mathjax-full/js/input/tex/SymbolMap.js');
const ParseUtil = require('mathjax-full/js/input/tex/ParseUtil.js').default;
const NewcommandUtil = require('mathjax-full/js/input/tex/newcommand/NewcommandUtil.js').default;
const { NEW_OPS } = require('mathjax-full/js/input/tex/ams/AmsMethods.js');

require('./flat_attributes.js');
require('./flat_extenders.js');

// Without "noerrors" and "noundefined" (they hide errors), without "physics" (it turns
// \div into a divergence), "html" and "setoptions" (a formula must not restyle or
// reconfigure the engine for the next one).
require('mathjax-full/js/input/tex/base/BaseConfiguration.js');
require('mathjax-full/js/input/tex/ams/AmsConfiguration.js');
require('mathjax-full/js/input/tex/amscd/AmsCdConfiguration.js');
require('mathjax-full/js/input/tex/bbox/BboxConfiguration.js');
require('mathjax-full/js/input/tex/boldsymbol/BoldsymbolConfiguration.js');
require('mathjax-full/js/input/tex/braket/BraketConfiguration.js');
require('mathjax-full/js/input/tex/cancel/CancelConfiguration.js');
require('mathjax-full/js/input/tex/cases/CasesConfiguration.js');
require('mathjax-full/js/input/tex/centernot/CenternotConfiguration.js');
require('mathjax-full/js/input/tex/color/ColorConfiguration.js');
require('mathjax-full/js/input/tex/colortbl/ColortblConfiguration.js');
require('mathjax-full/js/input/tex/empheq/EmpheqConfiguration.js');
require('mathjax-full/js/input/tex/enclose/EncloseConfiguration.js');
require('mathjax-full/js/input/tex/extpfeil/ExtpfeilConfiguration.js');
require('mathjax-full/js/input/tex/gensymb/GensymbConfiguration.js');
require('mathjax-full/js/input/tex/mathtools/MathtoolsConfiguration.js');
require('mathjax-full/js/input/tex/mhchem/MhchemConfiguration.js');
require('mathjax-full/js/input/tex/newcommand/NewcommandConfiguration.js');
require('mathjax-full/js/input/tex/textcomp/TextcompConfiguration.js');
require('mathjax-full/js/input/tex/textmacros/TextMacrosConfiguration.js');
require('mathjax-full/js/input/tex/upgreek/UpgreekConfiguration.js');
require('mathjax-full/js/input/tex/unicode/UnicodeConfiguration.js');
require('mathjax-full/js/input/tex/verb/VerbConfiguration.js');

// Equation tags are laid out with nested <svg> elements that the Qt SVG renderer
// cannot draw: a tag becomes a parenthesised text after a wide space instead.
new CommandMap('orvane-tag', { tag: 'InlineTag' }, {
  InlineTag(parser, name) {
    const star = parser.GetStar();
    const text = parser.GetArgument(name);
    const inline = star ? '\\qquad\\text{' + text + '}' : '\\qquad\\text{(' + text + ')}';
    parser.string = ParseUtil.addArgs(parser, inline, parser.string.slice(parser.i));
    parser.i = 0;
  },
});
Configuration.create('orvane-tag', { handler: { macro: ['orvane-tag'] }, priority: 1 });

const PACKAGES = [
  'base', 'ams', 'amscd', 'bbox', 'boldsymbol', 'braket', 'cancel', 'cases', 'centernot', 'color',
  'colortbl', 'empheq', 'enclose', 'extpfeil', 'gensymb', 'mathtools', 'mhchem', 'newcommand',
  'textcomp', 'textmacros', 'upgreek', 'unicode', 'verb', 'orvane-tag',
];

let lastError = null;

const adaptor = liteAdaptor();
RegisterHTMLHandler(adaptor);
const tex = new TeX({
  packages: PACKAGES,
  formatError(jax, err) {
    lastError = String(err.message).replace(/\n.*/, '');
    return jax.formatError(err);
  },
});
const svgOutput = new SVG({ fontCache: 'local' });
const doc = mathjax.document('', { InputJax: tex, OutputJax: svgOutput });

// Definitions made with \newcommand, \def or \DeclareMathOperator live in maps that
// outlast the formula; each formula starts without the previous one's.
const DEFINITION_MAPS = [NewcommandUtil.NEW_COMMAND, NewcommandUtil.NEW_ENVIRONMENT, NewcommandUtil.NEW_DELIMITER, NEW_OPS];

function forgetFormulaState() {
  for (const name of DEFINITION_MAPS) {
    const map = tex.parseOptions.handlers.retrieve(name);
    if (map && map.map && typeof map.map.clear === 'function')
      map.map.clear();
  }
  // The text-mode parser keeps its own parse options, which are never cleared otherwise.
  const text = tex.parseOptions.packageData.get('textmacros');
  if (text && text.parseOptions)
    text.parseOptions.clear();
}

const DASHES = { 'mjx-dashed': '140', 'mjx-dotted': '0,140' };

function hasOwnStrokeWidth(node) {
  const width = adaptor.getAttribute(node, 'stroke-width');
  const style = adaptor.getAttribute(node, 'style') || '';
  return (width && width !== '0') || style.indexOf('stroke-width') >= 0;
}

// Fits the SVG to a renderer without CSS: table rules and frames get their width and
// dashes from a style sheet there, so they get them as attributes here; and a zero
// stroke width means a one-pixel hairline to that renderer, which thickened every
// glyph, so only what has a width of its own is stroked, in the colour it inherited.
function fitForRenderer(node, inheritedStroke) {
  const kind = adaptor.kind(node);
  if (kind === '#text' || kind === '#comment')
    return;
  const isLine = adaptor.hasAttribute(node, 'data-line');
  const isFrame = adaptor.hasAttribute(node, 'data-frame');
  if (isLine || isFrame) {
    const thickness = adaptor.getAttribute(node, 'stroke-thickness');
    adaptor.setAttribute(node, 'stroke-width', thickness || '70');
    if (isFrame)
      adaptor.setAttribute(node, 'fill', 'none');
    const cls = adaptor.getAttribute(node, 'class') || '';
    for (const name of Object.keys(DASHES)) {
      if (cls.indexOf(name) >= 0) {
        adaptor.setAttribute(node, 'stroke-dasharray', DASHES[name]);
        if (name === 'mjx-dotted')
          adaptor.setAttribute(node, 'stroke-linecap', 'round');
      }
    }
  }
  const stroke = adaptor.getAttribute(node, 'stroke') || inheritedStroke;
  if (adaptor.getAttribute(node, 'stroke-width') === '0') {
    adaptor.removeAttribute(node, 'stroke-width');
    adaptor.setAttribute(node, 'stroke', 'none');
  } else if (hasOwnStrokeWidth(node) && !adaptor.hasAttribute(node, 'stroke')) {
    adaptor.setAttribute(node, 'stroke', stroke);
  }
  for (const child of adaptor.childNodes(node))
    fitForRenderer(child, stroke);
}

function render(source, display) {
  lastError = null;
  let result;
  try {
    // Also at the start: a call stopped from outside never reached its clean-up.
    forgetFormulaState();
    tex.reset();
    const container = doc.convert(String(source), { display: !!display, em: 16, ex: 8, containerWidth: 1280 });
    if (lastError !== null) {
      result = { error: lastError };
    } else {
      const svg = adaptor.firstChild(container);
      const viewBox = adaptor.getAttribute(svg, 'viewBox').split(/\s+/).map(Number);
      // Sizes in viewBox units: the renderer scales them itself.
      adaptor.setAttribute(svg, 'width', String(viewBox[2]));
      adaptor.setAttribute(svg, 'height', String(viewBox[3]));
      adaptor.removeAttribute(svg, 'style');
      fitForRenderer(svg, 'currentColor');
      result = { svg: adaptor.outerHTML(svg), viewBox };
    }
  } catch (err) {
    result = { error: String((err && err.message) || err) };
  } finally {
    forgetFormulaState();
  }
  return result;
}

module.exports = { render, version: mathjax.version };
