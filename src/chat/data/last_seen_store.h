#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class PreferencesStore;

// Per conversation, the uuid of the newest transcript entry this client has seen.
// The preferences store is opened on first use and kept.
class LastSeenStore {
public:
    using Opener = std::function<std::shared_ptr<PreferencesStore>()>;

    static QString keyFor(const QString& sessionId) { return QStringLiteral("orvane.lastSeen.") + sessionId; }

    // The user's preferences file.
    LastSeenStore();
    explicit LastSeenStore(Opener open);

    // Both throw PreferencesError when the store cannot be read or written.
    std::optional<QString> read(const QString& sessionId);
    void write(const QString& sessionId, const QString& uuid);

private:
    PreferencesStore& _store();

    Opener _open;
    std::shared_ptr<PreferencesStore> _prefs;
};
