/*
 * Keeps unsent composer input in an in-memory hash, so the drafts end with this object. save() and
 * load() translate between the view's maps and ComposerDraft and go through put() and get(), which
 * apply the same key rule to an empty id.
 */
#include "composer_draft_store.h"

ComposerDraftStore::ComposerDraftStore(QObject* parent)
    : QObject(parent)
{
}

void ComposerDraftStore::put(const QString& sessionId, const ComposerDraft& draft)
{
    // An empty draft is no draft: the next visit starts clean.
    if (draft.isEmpty())
        _drafts.remove(keyFor(sessionId));
    else
        _drafts.insert(keyFor(sessionId), draft);
}

ComposerDraft ComposerDraftStore::get(const QString& sessionId) const
{
    // Without an entry this is a default draft, so load() returns four empty strings.
    return _drafts.value(keyFor(sessionId));
}

void ComposerDraftStore::save(const QString& sessionId, const QVariantMap& draft)
{
    // Missing map keys become empty strings. A map with only a mime or a name counts as empty and
    // removes the stored draft.
    put(sessionId,
        ComposerDraft { draft.value(QStringLiteral("text")).toString(), draft.value(QStringLiteral("mime")).toString(),
            draft.value(QStringLiteral("dataBase64")).toString(), draft.value(QStringLiteral("name")).toString() });
}

QVariantMap ComposerDraftStore::load(const QString& sessionId) const
{
    const ComposerDraft d = get(sessionId);
    return { { QStringLiteral("text"), d.text }, { QStringLiteral("mime"), d.mime },
        { QStringLiteral("dataBase64"), d.dataBase64 }, { QStringLiteral("name"), d.name } };
}
