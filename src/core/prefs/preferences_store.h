#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>

class PreferencesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The local preferences file: texts, booleans, integers and lists of texts under
// dotted "orvane." keys. Every write is flushed at once; a failing flush throws.
class PreferencesStore {
public:
    explicit PreferencesStore(const QString& filePath);

    // The store in the user's config folder (…/orvane/orvane.ini).
    static std::shared_ptr<PreferencesStore> openDefault();
    static QString defaultPath();

    QString filePath() const;

    bool contains(const QString& key) const;
    std::optional<QString> getString(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<QStringList> getStringList(const QString& key) const;

    void setString(const QString& key, const QString& value);
    void setBool(const QString& key, bool value);
    void setInt(const QString& key, qint64 value);
    void setStringList(const QString& key, const QStringList& value);
    void remove(const QString& key);

private:
    void _write(const QString& key, const QVariant& value);
    void _flush();

    std::unique_ptr<QSettings> _settings;
};
