#pragma once

#include "core/registry/lifecycle.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class PreferencesStore;

class AppLocaleClass {
    Q_GADGET
public:
    enum Value { system, english, chinese };
    Q_ENUM(Value)
};
using AppLocale = AppLocaleClass::Value;

// The language the user chose; "system" until the stored choice is read.
class LocaleController : public QObject, public Lifecycle {
    Q_OBJECT
    Q_PROPERTY(AppLocaleClass::Value choice READ choice NOTIFY choiceChanged)
    // "en", "zh", or empty to follow the device.
    Q_PROPERTY(QString effectiveLocale READ effectiveLocaleText NOTIFY choiceChanged)
public:
    static constexpr const char* kKey = "orvane.locale";

    explicit LocaleController(std::shared_ptr<PreferencesStore> prefs, QObject* parent = nullptr);

    AppLocale choice() const { return _choice; }
    std::optional<QString> effectiveLocale() const;
    QString effectiveLocaleText() const { return effectiveLocale().value_or(QString()); }

    Q_INVOKABLE void load();
    Q_INVOKABLE void set(AppLocaleClass::Value choice);

    static QString storedName(AppLocale choice);
    static QString displayLabel(AppLocale choice, bool zh);

signals:
    void choiceChanged();

private:
    void _publish(AppLocale choice);

    std::shared_ptr<PreferencesStore> _prefs;
    AppLocale _choice = AppLocale::system;
};

// The language code the agent should answer in: the user's choice, else the
// device's language when it is "zh" or "en", else "en".
std::optional<QString> replyLanguage(const LocaleController& locale, const QString& deviceLanguageCode);
