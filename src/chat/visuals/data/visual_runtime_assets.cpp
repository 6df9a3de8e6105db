#include "chat/visuals/data/visual_runtime_assets.h"

#include "core/logging/debug_print.h"

#include <QFile>
#include <QWebChannel>

namespace visuals {

namespace {
const QString kChartTag = QStringLiteral("<script src=\"echarts.min.js\"></script>");
const QString kRuntimeTag = QStringLiteral("<script src=\"visual_runtime.js\"></script>");
// The web channel's client script, which the bridge needs inside the page.
const QString kChannelTag = QStringLiteral("<script src=\"qwebchannel.js\"></script>");

QString readAsset(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        debugPrint(QStringLiteral("[visual-inline] cannot read ") + path);
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

QString inlined(QString script)
{
    script.replace(QLatin1String("</script"), QLatin1String("<\\/script"), Qt::CaseInsensitive);
    return QStringLiteral("<script>") + script + QStringLiteral("</script>");
}

// Replaces the first `tag` at or after `from`; returns the end of the inserted text, or -1.
qsizetype replaceFirst(QString& page, const QString& tag, const QString& with, qsizetype from = 0)
{
    const qsizetype at = page.indexOf(tag, from);
    if (at < 0)
        return -1;
    page.replace(at, tag.size(), with);
    return at + with.size();
}
}

QString VisualRuntimeAssets::runtimePage()
{
    static const QString text = readAsset(QStringLiteral(":/assets/visual_runtime/visual_runtime.html"));
    return text;
}

QString VisualRuntimeAssets::runtimeScript()
{
    static const QString text = readAsset(QStringLiteral(":/assets/visual_runtime/visual_runtime.js"));
    return text;
}

QString VisualRuntimeAssets::chartLibrary()
{
    static const QString text = readAsset(QStringLiteral(":/assets/visual_runtime/echarts.min.js"));
    return text;
}

QString VisualRuntimeAssets::combine(const QString& page, const QString& chartLibrary, const QString& runtimeScript,
    const QString& channelScript)
{
    if (page.isEmpty() || chartLibrary.isEmpty() || runtimeScript.isEmpty())
        return {};
    QString out = page;
    if (!channelScript.isEmpty())
        replaceFirst(out, kChannelTag, inlined(channelScript));
    const qsizetype afterLibrary = replaceFirst(out, kChartTag, inlined(chartLibrary));
    // Looked for after the library, so a tag inside the library's own text is never taken for ours.
    if (afterLibrary < 0 || replaceFirst(out, kRuntimeTag, inlined(runtimeScript), afterLibrary) < 0)
        return {};
    return out;
}

QString VisualRuntimeAssets::wrappedHtml()
{
    // The channel's client script is a resource of the web channel library: using
    // the library here keeps it linked, so the resource is there before any web view.
    Q_UNUSED(QWebChannel::staticMetaObject.className());
    static const QString page = combine(runtimePage(), chartLibrary(), runtimeScript(),
        readAsset(QStringLiteral(":/qtwebchannel/qwebchannel.js")));
    return page;
}

} // namespace visuals
