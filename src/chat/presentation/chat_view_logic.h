#pragma once

#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
class ChatImageStore;

// The chat views' texts and groupings, worked out in C++: the views hand over the
// message maps they were given and draw what comes back. Empty strings stand for
// "no label".
class ChatViewLogic : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ChatViewLogic)
    QML_SINGLETON
public:
    ChatViewLogic(ChatImageStore* images, QObject* parent);
    static ChatViewLogic* create(QQmlEngine* engine, QJSEngine*);

    Q_INVOKABLE QString formatBubbleTimestamp(const QDateTime& time) const;
    Q_INVOKABLE QString streamingProgressLabel(const QVariantMap& message, const QDateTime& now) const;
    // The same for an answer whose row is not redrawn per delta: its start and the
    // length of its live text, so that a delta converts no message.
    Q_INVOKABLE QString liveProgressLabel(const QDateTime& startedAt, const QDateTime& now, int length) const;
    Q_INVOKABLE QString completedStatsLabel(const QVariantMap& message) const;
    Q_INVOKABLE QString finishedClockLabel(const QVariantMap& message) const;
    Q_INVOKABLE QString reasoningHeader(const QString& label, const QVariantMap& message, const QDateTime& now) const;
    Q_INVOKABLE QString verifyHeader(const QString& verified, const QString& verifying, const QVariantMap& message) const;

    // { running, failed } of a tool run.
    Q_INVOKABLE QVariantMap toolGroupStatus(const QVariantList& messages) const;
    Q_INVOKABLE QString toolGroupTitle(const QVariantList& messages, const QString& tool, const QString& tried) const;
    Q_INVOKABLE QString workingFoldTitle(const QVariantList& messages, const QString& reasoning, const QString& tool,
        const QString& verified, const QString& tried) const;
    // [{ message, count }] with identical consecutive calls merged.
    Q_INVOKABLE QVariantList groupSameTool(const QVariantList& messages) const;
    // [{ message, count, expandedHint }] as an opened working fold lists them.
    Q_INVOKABLE QVariantList workingFoldEntries(const QVariantList& messages) const;

    Q_INVOKABLE bool composerHasSendableContent(const QString& text, bool hasImage) const;
    // { kind, error, retry } for the transport's state, or an empty map (no banner).
    Q_INVOKABLE QVariantMap connectivityBanner(int liveState, const QVariant& lastError) const;

    // An "image://chat-images/…" address of the attachment's picture, or "" when
    // its data is not base64 of a picture.
    Q_INVOKABLE QString imageSource(const QVariantMap& attachment) const;

    // Tests pin the present moment; invalid means the clock.
    void setNow(const QDateTime& now) { _now = now; }

private:
    QDateTime _nowOrClock() const;

    ChatImageStore* _images;
    QDateTime _now;
};
