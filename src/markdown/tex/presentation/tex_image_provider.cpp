/*
 * Connects QML image addresses to the formula renderer and to the store of line pictures. For a
 * formula address, a response object is created, moves itself to the application's thread, asks
 * the renderer there and emits finished() with an image or an error. Line pictures already exist,
 * so their provider returns them directly from the store. The mutex in the response guards the
 * image and error text, which are written on one thread and may be read on another.
 */
#include "markdown/tex/presentation/tex_image_provider.h"

#include "markdown/tex/tex_renderer.h"
#include "markdown/tex/tex_line_pictures.h"
#include "markdown/tex/tex_url.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMutex>
#include <QQmlEngine>

namespace {

// Made on the image loader's thread, it moves to the UI thread where the renderer
// lives; the loader only reads the outcome after finished().
class TexImageResponse : public QQuickImageResponse {
public:
    explicit TexImageResponse(std::optional<TexRequest> request)
        : _request(std::move(request))
    {
        // An object can be moved only from the thread it lives in, so this happens in the
        // constructor. The queued call then runs _start() from the application thread's event
        // loop.
        moveToThread(QCoreApplication::instance()->thread());
        QMetaObject::invokeMethod(this, [this] { _start(); }, Qt::QueuedConnection);
    }

    QQuickTextureFactory* textureFactory() const override
    {
        QMutexLocker lock(&_mutex);
        return _image.isNull() ? nullptr : QQuickTextureFactory::textureFactoryForImage(_image);
    }

    QString errorString() const override
    {
        QMutexLocker lock(&_mutex);
        return _error;
    }

private:
    void _start()
    {
        if (!_request) {
            _finish(TexResult { true, QStringLiteral("Not a formula address"), {} });
            return;
        }
        _request->devicePixelRatio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
        TexRenderer& renderer = TexRenderer::instance();
        _key = renderer.request(*_request);
        // Cached and refused formulas get no ready signal, hence the lookup first. Connecting
        // afterwards misses nothing, since the renderer stores worker results through a queued
        // call on this same thread.
        if (const auto result = renderer.lookup(_key)) {
            _finish(*result);
            return;
        }
        connect(&renderer, &TexRenderer::ready, this, [this](const QString& key) {
            if (key != _key)
                return;
            if (const auto result = TexRenderer::instance().lookup(key))
                _finish(*result);
        });
    }

    void _finish(const TexResult& result)
    {
        // The same key can be announced again if its picture is dropped from the cache and
        // redrawn; disconnecting keeps finished() to one emission.
        disconnect(&TexRenderer::instance(), nullptr, this, nullptr);
        {
            // The lock ends before finished() is emitted, so a directly connected slot can call
            // textureFactory() without blocking on the mutex.
            QMutexLocker lock(&_mutex);
            _image = result.failed ? QImage()
                : _request && _request->centredOnBaseline ? centredOnBaseline(result.picture).image
                                                          : result.picture.image;
            _error = result.failed ? result.errorText : QString();
        }
        emit finished();
    }

    std::optional<TexRequest> _request;
    QString _key;
    mutable QMutex _mutex;
    QImage _image;
    QString _error;
};

} // namespace

QQuickImageResponse* TexImageProvider::requestImageResponse(const QString& id, const QSize&)
{
    return new TexImageResponse(TexUrl::parseId(id));
}

TexLinePictureProvider::TexLinePictureProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage TexLinePictureProvider::requestImage(const QString& id, QSize* size, const QSize&)
{
    // The store is indexed by full address, so the id is put back into the form that put() built.
    const QImage image = TexLinePictures::get(QStringLiteral("image://%1/%2").arg(QLatin1String(TexLinePictures::providerId), id));
    if (size)
        *size = image.size();
    return image;
}

void registerTexImageProvider(QQmlEngine& engine)
{
    engine.addImageProvider(QLatin1String(TexUrl::providerId), new TexImageProvider);
    engine.addImageProvider(QLatin1String(TexLinePictures::providerId), new TexLinePictureProvider);
}
