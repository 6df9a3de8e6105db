#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>
#include <QString>
#include <deque>

// Decoded message pictures, served to Image items as image://chat-images/<key>.
// A picture is decoded once per distinct attachment; the store keeps the most
// recent ones and drops the oldest beyond its limit.
class ChatImageStore : public QQuickImageProvider {
public:
    static constexpr const char* kProviderName = "chat-images";
    static constexpr int kLimit = 48;

    ChatImageStore();

    // The key of the decoded picture, or "" when the text is not standard base64
    // of an image the decoders know (the type is read from the bytes).
    QString add(const QString& dataBase64);

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    QMutex _lock; // requestImage may be called from the scene graph's loader thread
    QHash<QString, QImage> _images;
    std::deque<QString> _order;
};
