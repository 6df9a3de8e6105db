#pragma once

#include <QString>

namespace visuals {

// The runtime page, its script, the charting library and the page with both
// scripts inlined. Each is read or built once per process; a file that cannot be
// read gives an empty text (and then no page: the visual ends in its timeout).
class VisualRuntimeAssets {
public:
    static QString runtimePage();
    static QString runtimeScript();
    static QString chartLibrary();
    static QString wrappedHtml();

    // Builds the combined page from the three texts; empty when the page lacks a tag.
    static QString combine(const QString& page, const QString& chartLibrary, const QString& runtimeScript,
        const QString& channelScript);
};

} // namespace visuals
