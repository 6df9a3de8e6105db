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

// Adds the provider to an engine (which takes ownership).
void registerTexImageProvider(QQmlEngine& engine);
