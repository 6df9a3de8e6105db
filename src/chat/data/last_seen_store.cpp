/*
 * Stores one string preference per conversation through a store that _store() opens on first use.
 */
#include "chat/data/last_seen_store.h"

#include "core/prefs/preferences_store.h"

LastSeenStore::LastSeenStore()
    : LastSeenStore(&PreferencesStore::openDefault)
{
}

LastSeenStore::LastSeenStore(Opener open)
    : _open(std::move(open))
{
}

PreferencesStore& LastSeenStore::_store()
{
    if (!_prefs) {
        // A failed open leaves _prefs null, so the next read or write tries again.
        _prefs = _open();
        if (!_prefs)
            throw PreferencesError("last-seen store: no preferences store");
    }
    return *_prefs;
}

std::optional<QString> LastSeenStore::read(const QString& sessionId)
{
    return _store().getString(keyFor(sessionId));
}

void LastSeenStore::write(const QString& sessionId, const QString& uuid)
{
    _store().setString(keyFor(sessionId), uuid);
}
