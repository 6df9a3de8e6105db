#pragma once

#include "chat/visuals/domain/visual_package.h"

namespace visuals {

// The host that remote pages may come from: the built-in default server's.
QString trustedVisualHost();

// Turns a package document into a typed package or the reason it was refused.
// Pure, and never throws: every decoding and type error becomes a rejection.
class VisualPackageCodec {
public:
    static VisualPackageParseResult parse(const QString& text);
    // The legacy form: a bare address of a page on the trusted host.
    static VisualPackageParseResult parseLegacyHtmlUrl(const QString& text);

    // The same with another trusted host.
    static VisualPackageParseResult parse(const QString& text, const QString& trustedHost);
    static VisualPackageParseResult parseLegacyHtmlUrl(const QString& text, const QString& trustedHost);
};

} // namespace visuals
