/*
 * Decodes base64 pictures and serves them by a key derived from their content. add() returns the
 * key under which requestImage() later finds the picture; both reach the shared map under the
 * mutex.
 */
#include "chat_image_store.h"

#include <QCryptographicHash>
#include <QMutexLocker>

ChatImageStore::ChatImageStore()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QString ChatImageStore::add(const QString& dataBase64)
{
    if (dataBase64.isEmpty())
        return {};
    const QByteArray ascii = dataBase64.toLatin1();
    // Hashing the base64 text rather than the decoded bytes lets a known picture be recognised
    // without decoding it.
    const QString key = QString::fromLatin1(QCryptographicHash::hash(ascii, QCryptographicHash::Sha1).toHex());
    {
        // The lock ends with this block, so decoding does not hold up requestImage().
        QMutexLocker lock(&_lock);
        if (_images.contains(key))
            return key;
    }
    const auto decoded = QByteArray::fromBase64Encoding(ascii, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    QImage image;
    if (!image.loadFromData(*decoded))
        return {};
    QMutexLocker lock(&_lock);
    _images.insert(key, image);
    _order.push_back(key);
    // Order is that of insertion; asking for a picture again does not renew its place.
    while (_order.size() > size_t(kLimit)) {
        _images.remove(_order.front());
        _order.pop_front();
    }
    return key;
}

QImage ChatImageStore::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    QImage image;
    {
        QMutexLocker lock(&_lock);
        image = _images.value(id);
    }
    // Reports the size before scaling.
    if (size)
        *size = image.size();
    if (!image.isNull() && requestedSize.isValid() && !requestedSize.isEmpty())
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}
