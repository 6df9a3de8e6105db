#pragma once

#include "markdown/tex/tex_script_engine.h"

#include <QString>

// A formula's SVG for a web page: sized in em from its viewBox and sitting on the
// text's baseline, and reduced to drawing elements. Links, scripts, event handlers,
// foreign content and references outside the picture are dropped. Empty when the
// SVG cannot be read.
QString inlineSvgForHtml(const TexSvg& svg, bool display);
