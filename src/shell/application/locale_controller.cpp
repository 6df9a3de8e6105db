/*
 * Holds the language choice in memory, mirrors it to the preferences as a short name and derives
 * language codes from it. Loading and setting both go through one publish step, which signals only
 * a real change. The system choice has no code of its own, so the reply language then falls back
 * to the device's.
 */
#include "shell/application/locale_controller.h"

#include "core/prefs/preferences_store.h"

LocaleController::LocaleController(std::shared_ptr<PreferencesStore> prefs, QObject* parent)
    : QObject(parent)
    , _prefs(std::move(prefs))
{
}

// load() reads these names back: "en" and "zh" match their choices, while "system" matches neither
// and so lands on the default.
QString LocaleController::storedName(AppLocale choice)
{
    switch (choice) {
    case AppLocale::english:
        return QStringLiteral("en");
    case AppLocale::chinese:
        return QStringLiteral("zh");
    case AppLocale::system:
        break;
    }
    return QStringLiteral("system");
}

QString LocaleController::displayLabel(AppLocale choice, bool zh)
{
    switch (choice) {
    case AppLocale::english:
        return QStringLiteral("English");
    case AppLocale::chinese:
        return QStringLiteral("中文");
    case AppLocale::system:
        break;
    }
    return zh ? QStringLiteral("跟随系统") : QStringLiteral("System default");
}

std::optional<QString> LocaleController::effectiveLocale() const
{
    switch (_choice) {
    case AppLocale::english:
        return QStringLiteral("en");
    case AppLocale::chinese:
        return QStringLiteral("zh");
    case AppLocale::system:
        break;
    }
    return std::nullopt;
}

void LocaleController::_publish(AppLocale choice)
{
    if (choice == _choice)
        return;
    // Assigned before the signal, so a slot that reads the choice sees the new one.
    _choice = choice;
    emit choiceChanged();
}

void LocaleController::load()
{
    // A missing or unknown value also ends as system, replacing any earlier choice.
    AppLocale loaded = AppLocale::system;
    try {
        const QString stored = _prefs->getString(QLatin1String(kKey)).value_or(QString());
        if (stored == QLatin1String("en"))
            loaded = AppLocale::english;
        else if (stored == QLatin1String("zh"))
            loaded = AppLocale::chinese;
    } catch (...) {
        // An unreadable choice leaves the device's language in effect.
    }
    _publish(loaded);
}

void LocaleController::set(AppLocaleClass::Value choice)
{
    // The write below runs even when the choice is unchanged, so choosing the same language again
    // retries a store that failed.
    _publish(choice);
    try {
        _prefs->setString(QLatin1String(kKey), storedName(choice));
    } catch (...) {
        // The choice stays in effect for this run even when it cannot be stored.
    }
}

std::optional<QString> replyLanguage(const LocaleController& locale, const QString& deviceLanguageCode)
{
    if (auto chosen = locale.effectiveLocale())
        return chosen;
    // Keeps the part before the first "_" or "-": "zh_CN" and "ZH-Hans" both give "zh", while
    // "fr_FR" gives "fr" and ends in "en".
    const QString lang = deviceLanguageCode.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    if (lang == QLatin1String("zh") || lang == QLatin1String("en"))
        return lang;
    return QStringLiteral("en");
}
