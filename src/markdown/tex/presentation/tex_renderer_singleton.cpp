/*
 * Gives QML a formula's address, its measurements and a signal for pictures that arrive later. A
 * view formats an address with url() and passes it to metrics(), which requests the picture and
 * reports what is known so far. If both ready and failed are false, the view keeps the returned
 * key and calls metrics() again when ready(key) matches it.
 */
#include "markdown/tex/presentation/tex_renderer_singleton.h"

#include "markdown/tex/tex_renderer.h"
#include "markdown/tex/tex_url.h"

#include <QGuiApplication>

TexRendererSingleton::TexRendererSingleton(QObject* parent)
    : QObject(parent)
{
    connect(&TexRenderer::instance(), &TexRenderer::ready, this, &TexRendererSingleton::ready);
}

TexRendererSingleton* TexRendererSingleton::create(QQmlEngine*, QJSEngine*)
{
    // The QML engine owns the singleton object it gets here; the renderer behind it is shared by
    // the process.
    return new TexRendererSingleton;
}

QString TexRendererSingleton::url(const QString& tex, bool display, qreal pixelSize, const QColor& color) const
{
    return TexUrl::format(tex, display, pixelSize, color);
}

QVariantMap TexRendererSingleton::metrics(const QString& url) const
{
    // These defaults describe a pending picture, and every entry exists whatever the outcome.
    QVariantMap out {
        { QStringLiteral("key"), QString() },
        { QStringLiteral("width"), 0.0 },
        { QStringLiteral("height"), 0.0 },
        { QStringLiteral("baseline"), 0.0 },
        { QStringLiteral("ready"), false },
        { QStringLiteral("failed"), false },
        { QStringLiteral("errorText"), QString() },
    };
    auto request = TexUrl::parse(QUrl(url));
    if (!request) {
        // The key stays empty here, so no later ready(key) will match.
        out[QStringLiteral("failed")] = true;
        out[QStringLiteral("errorText")] = QStringLiteral("Not a formula address");
        return out;
    }
    // The same picture the image provider draws for this address.
    request->devicePixelRatio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    TexRenderer& renderer = TexRenderer::instance();
    const QString key = renderer.request(*request);
    out[QStringLiteral("key")] = key;
    if (const auto result = renderer.lookup(key)) {
        out[QStringLiteral("ready")] = !result->failed;
        out[QStringLiteral("failed")] = result->failed;
        out[QStringLiteral("errorText")] = result->errorText;
        // Must pad as the image provider does, or the layout would not fit the image. A picture 20
        // high with its baseline at 15 is reported as 30 high with its baseline at 15.
        const TexPicture picture = request->centredOnBaseline ? centredOnBaseline(result->picture) : result->picture;
        out[QStringLiteral("width")] = picture.size.width();
        out[QStringLiteral("height")] = picture.size.height();
        out[QStringLiteral("baseline")] = picture.baseline;
    }
    return out;
}
