/*
 * Keeps the colour mode, reads it from the preferences at start and writes it back on each set().
 * The stored text is the mode's name, and reading compares it with the output of the function that
 * writes it, so the two stay in step.
 */
#include "shell/application/theme_controller.h"

#include "core/prefs/preferences_store.h"

ThemeController::ThemeController(std::shared_ptr<PreferencesStore> prefs, QObject* parent)
    : QObject(parent)
    , _prefs(std::move(prefs))
{
}

QString ThemeController::modeName(AppThemeMode mode)
{
    switch (mode) {
    case AppThemeMode::system:
        return QStringLiteral("system");
    case AppThemeMode::light:
        return QStringLiteral("light");
    case AppThemeMode::dark:
        return QStringLiteral("dark");
    }
    return {};
}

QString ThemeController::displayLabel(AppThemeMode mode, bool zh)
{
    switch (mode) {
    case AppThemeMode::system:
        return zh ? QStringLiteral("跟随系统") : QStringLiteral("System");
    case AppThemeMode::light:
        return zh ? QStringLiteral("浅色") : QStringLiteral("Light");
    case AppThemeMode::dark:
        return zh ? QStringLiteral("深色") : QStringLiteral("Dark");
    }
    return {};
}

// The numbers differ from the enum's, where system is 0, light 1 and dark 2, so a plain cast would
// select another theme.
int ThemeController::materialMode() const
{
    switch (_mode) {
    case AppThemeMode::light:
        return 0;
    case AppThemeMode::dark:
        return 1;
    case AppThemeMode::system:
        break;
    }
    return 2;
}

void ThemeController::onStart()
{
    const QString stored = _prefs->getString(QLatin1String(kKey)).value_or(QString());
    // Stays dark when the stored text matches no mode name. As dark is also the initial mode, a
    // first start with nothing stored emits no signal.
    AppThemeMode loaded = AppThemeMode::dark;
    for (AppThemeMode m : { AppThemeMode::system, AppThemeMode::light, AppThemeMode::dark })
        if (modeName(m) == stored)
            loaded = m;
    if (loaded != _mode) {
        _mode = loaded;
        emit modeChanged();
    }
}

void ThemeController::set(AppThemeModeClass::Value mode)
{
    if (mode != _mode) {
        _mode = mode;
        emit modeChanged();
    }
    _prefs->setString(QLatin1String(kKey), modeName(mode));
}
