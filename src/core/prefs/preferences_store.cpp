/*
 * Keeps typed preferences in an INI file through QSettings. Each setter stores a text with a type
 * tag in front, and the matching getter strips that tag and parses the rest. A getter gives
 * nothing when the key is missing, the tag belongs to another type or the rest does not parse;
 * contains() tells a missing key from the other cases. Setters and remove() sync before they
 * return, so a failed write reaches the caller as PreferencesError.
 */
#include "core/prefs/preferences_store.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

namespace {
// Values are tagged so that a text "true" never reads back as a boolean.
const QString kBool = QStringLiteral("b:");
const QString kInt = QStringLiteral("i:");
const QString kText = QStringLiteral("s:");
const QString kList = QStringLiteral("l:");
}

PreferencesStore::PreferencesStore(const QString& filePath)
{
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    _settings = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
    // A file that does not exist yet is no error for QSettings, so a first start passes with an
    // empty store.
    if (_settings->status() != QSettings::NoError)
        throw PreferencesError(("cannot read preferences file " + filePath).toStdString());
}

QString PreferencesStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/orvane/orvane.ini");
}

std::shared_ptr<PreferencesStore> PreferencesStore::openDefault()
{
    return std::make_shared<PreferencesStore>(defaultPath());
}

QString PreferencesStore::filePath() const { return _settings->fileName(); }

bool PreferencesStore::contains(const QString& key) const { return _settings->contains(key); }

// Cuts the tag off the stored text: "i:42" read with the tag "i:" gives "42", and read with "b:"
// gives nothing.
static std::optional<QString> tagged(const QSettings& s, const QString& key, const QString& tag)
{
    if (!s.contains(key))
        return std::nullopt;
    const QString raw = s.value(key).toString();
    if (!raw.startsWith(tag))
        return std::nullopt;
    return raw.mid(tag.size());
}

std::optional<QString> PreferencesStore::getString(const QString& key) const
{
    return tagged(*_settings, key, kText);
}

std::optional<bool> PreferencesStore::getBool(const QString& key) const
{
    auto v = tagged(*_settings, key, kBool);
    if (!v)
        return std::nullopt;
    // Only the two spellings that setBool writes count; "b:1" gives nothing.
    if (*v == QLatin1String("true"))
        return true;
    if (*v == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<qint64> PreferencesStore::getInt(const QString& key) const
{
    auto v = tagged(*_settings, key, kInt);
    if (!v)
        return std::nullopt;
    bool ok = false;
    // ok turns false for text that is no whole number or does not fit 64 bits, which keeps a bad
    // value apart from a stored 0.
    const qint64 n = v->toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<QStringList> PreferencesStore::getStringList(const QString& key) const
{
    auto v = tagged(*_settings, key, kList);
    if (!v)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(v->toUtf8());
    if (!doc.isArray())
        return std::nullopt;
    QStringList out;
    for (const auto& item : doc.array()) {
        // One entry that is not a text rejects the whole list, so callers never get a shortened
        // one.
        if (!item.isString())
            return std::nullopt;
        out << item.toString();
    }
    return out;
}

void PreferencesStore::setString(const QString& key, const QString& value) { _write(key, kText + value); }
void PreferencesStore::setBool(const QString& key, bool value)
{
    _write(key, kBool + (value ? QStringLiteral("true") : QStringLiteral("false")));
}
void PreferencesStore::setInt(const QString& key, qint64 value) { _write(key, kInt + QString::number(value)); }
void PreferencesStore::setStringList(const QString& key, const QStringList& value)
{
    // As a JSON array the list fits in one text, and entries may hold commas or quotes: a and b
    // are stored as l:["a","b"].
    const QByteArray text = QJsonDocument(QJsonArray::fromStringList(value)).toJson(QJsonDocument::Compact);
    _write(key, kList + QString::fromUtf8(text));
}

void PreferencesStore::remove(const QString& key)
{
    _settings->remove(key);
    _flush();
}

void PreferencesStore::_write(const QString& key, const QVariant& value)
{
    _settings->setValue(key, value);
    _flush();
}

void PreferencesStore::_flush()
{
    _settings->sync();
    // When this throws, the change has already been made in _settings; only saving it failed.
    if (_settings->status() != QSettings::NoError)
        throw PreferencesError(("cannot write preferences file " + _settings->fileName()).toStdString());
}
