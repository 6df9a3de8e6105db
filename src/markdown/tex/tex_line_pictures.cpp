/*
 * Keeps a bounded, mutex-protected table of pictures under addresses made by hashing their keys.
 * put() adds or replaces a picture and get() returns it; both lock the same store.
 */
#include "markdown/tex/tex_line_pictures.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMutex>
#include <QQueue>

namespace TexLinePictures {
namespace {

// Enough for the formulas of a long conversation; the oldest go first.
constexpr int maxPictures = 2048;

struct Store {
    QMutex mutex;
    QHash<QString, QImage> pictures;
    QQueue<QString> order;
};

Store& store()
{
    static Store s;
    return s;
}

} // namespace

QString put(const QString& key, const QImage& image)
{
    const QString url = QStringLiteral("image://%1/%2").arg(QLatin1String(providerId),
        QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex()));
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    // Replacing a picture keeps its place in the queue, so each address is queued once. Adding
    // address 2049 removes the oldest one.
    if (!s.pictures.contains(url)) {
        s.order.enqueue(url);
        while (s.order.size() > maxPictures)
            s.pictures.remove(s.order.dequeue());
    }
    s.pictures.insert(url, image);
    return url;
}

QImage get(const QString& url)
{
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    return s.pictures.value(url);
}

} // namespace TexLinePictures
