#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

// What the composer held when its conversation was left.
struct ComposerDraft {
    QString text;
    QString mime; // empty when no image is pending
    QString dataBase64;
    QString name;
    bool isEmpty() const { return text.isEmpty() && dataBase64.isEmpty(); }
    bool operator==(const ComposerDraft&) const = default;
};

// The unsent drafts of the conversations left during this run, keyed by the
// conversation's id; the new conversation keeps its draft under newKey().
class ComposerDraftStore : public QObject {
    Q_OBJECT
public:
    explicit ComposerDraftStore(QObject* parent = nullptr);

    static QString newKey() { return QStringLiteral("orvane.draft.new"); }
    static QString keyFor(const QString& sessionId) { return sessionId.isEmpty() ? newKey() : sessionId; }

    void put(const QString& sessionId, const ComposerDraft& draft);
    ComposerDraft get(const QString& sessionId) const;
    void clear(const QString& sessionId) { _drafts.remove(keyFor(sessionId)); }

    // For the view: { text, mime, dataBase64, name } maps.
    Q_INVOKABLE void save(const QString& sessionId, const QVariantMap& draft);
    Q_INVOKABLE QVariantMap load(const QString& sessionId) const;

private:
    QHash<QString, ComposerDraft> _drafts;
};
