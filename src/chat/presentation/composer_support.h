#pragma once

#include "chat/speech/speech_recognizer.h"

#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

// What the composer cannot do in QML: the photo consent, reading and shrinking
// images on a worker thread, and the dictation recognizer. Results that arrive
// after the composer has gone are dropped with this object.
class ComposerSupport : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool dictationSupported READ dictationSupported CONSTANT)
    // A worker is reading an image.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit ComposerSupport(QObject* parent = nullptr);
    ~ComposerSupport() override;

    bool dictationSupported();
    bool busy() const { return _busy > 0; }

    // Answers through photoConsentAnswered.
    Q_INVOKABLE void requestPhotoConsent();
    // Dropped urls: the first image file that decodes becomes pendingReady.
    Q_INVOKABLE void ingestDropped(const QVariantList& urls);
    // A picked file, shrunk the same way (the file dialog applies no limits).
    Q_INVOKABLE void ingestPicked(const QUrl& url);

signals:
    void photoConsentAnswered(bool allowed);
    // attachment is { mime, dataBase64 }.
    void pendingReady(const QVariantMap& attachment, const QString& name);
    void busyChanged();

private:
    void _ingest(const QList<QUrl>& urls);

    std::unique_ptr<SpeechRecognizer> _speech;
    int _busy = 0;
};
