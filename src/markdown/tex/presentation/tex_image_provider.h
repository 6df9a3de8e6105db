#pragma once

#include <QQuickAsyncImageProvider>

class QQmlEngine;

// Serves image://orvanetex/<0|1 display>/<pixel size>/<rrggbb>/<percent-encoded TeX>
// from the process-wide renderer, without blocking: the image arrives when drawn.
// A formula with an error gives no image and the error text as the error string.
class TexImageProvider : public QQuickAsyncImageProvider {
public:
    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;
};

// Serves image://orvanetexline/<id>: the pictures of formulas in lines of rich text,
// put there by the view's model before it writes their addresses.
class TexLinePictureProvider : public QQuickImageProvider {
public:
    TexLinePictureProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

// Adds both providers to an engine (which takes ownership).
void registerTexImageProvider(QQmlEngine& engine);
