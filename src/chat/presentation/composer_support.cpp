/*
 * Runs the composer's slow work and reports through signals. Consent is asked in a coroutine that
 * holds only a guarded pointer, and images are read through a future whose watcher is a child of
 * the object, so neither reports to a composer that has gone. Overlapping reads are counted in
 * _busy and each delivers its own result.
 */
#include "composer_support.h"

#include "chat/presentation/logic/composer_images.h"
#include "core/registry/service_registry.h"
#include "privacy/application/consent_controller.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QVariantMap>

namespace {

// A missing ConsentController or an exception counts as a refusal, so the signal still comes and
// the view is not left waiting.
QCoro::Task<void> askConsent(QPointer<ComposerSupport> self)
{
    bool allowed = false;
    auto& registry = ServiceRegistry::instance();
    if (registry.isRegistered<ConsentController>()) {
        try {
            allowed = co_await registry.find<ConsentController>().ensurePermissionConsent(
                ConsentPermission::photos, [self] { return !self.isNull(); });
        } catch (const std::exception&) {
            allowed = false;
        }
    }
    // The composer may have been destroyed during the co_await, so the pointer is checked again.
    if (self)
        emit self->photoConsentAnswered(allowed);
}

} // namespace

ComposerSupport::ComposerSupport(QObject* parent)
    : QObject(parent)
{
}

ComposerSupport::~ComposerSupport() = default;

bool ComposerSupport::dictationSupported()
{
    // Asked for on first use only.
    if (!_speech)
        _speech = speechRecognizerFactory();
    return _speech->isSupported();
}

void ComposerSupport::requestPhotoConsent() { askConsent(QPointer<ComposerSupport>(this)); }

void ComposerSupport::ingestDropped(const QVariantList& urls)
{
    QList<QUrl> list;
    for (const QVariant& v : urls)
        list << v.toUrl();
    _ingest(list);
}

void ComposerSupport::ingestPicked(const QUrl& url) { _ingest({ url }); }

void ComposerSupport::_ingest(const QList<QUrl>& urls)
{
    auto* watcher = new QFutureWatcher<std::optional<PendingImage>>(this);
    // A counter rather than a flag: with two reads running, the first to finish leaves busy true.
    ++_busy;
    emit busyChanged();
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        --_busy;
        emit busyChanged();
        const std::optional<PendingImage> image = watcher->result();
        // When no file could be used, only busyChanged tells the view that the read is over.
        if (!image)
            return;
        emit pendingReady(QVariantMap { { QStringLiteral("mime"), QStringLiteral("image/jpeg") },
                              { QStringLiteral("dataBase64"), QString::fromLatin1(image->bytes.toBase64()) } },
            image->name);
    });
    // Set after the connect, so that a future that finishes quickly is not missed.
    watcher->setFuture(ComposerImages::ingestDroppedFiles(urls));
}
