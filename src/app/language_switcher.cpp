/*
 * Keeps the app's language in step with the LocaleController: each choiceChanged runs apply(),
 * which resolves a language, then updates the current localization, the Qt translator and the
 * default QLocale, and retranslates the QML views last, so that their texts are read with the rest
 * in place. The constructor only connects the signal, so the start-up language needs a direct call
 * to apply().
 */
#include "app/language_switcher.h"

#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shell/application/locale_controller.h"

#include <QCoreApplication>
#include <QLocale>
#include <QQmlEngine>

LanguageSwitcher::LanguageSwitcher(LocaleController& locale, QQmlEngine& engine, QObject* parent)
    : QObject(parent)
    , _locale(locale)
    , _engine(engine)
{
    connect(&_locale, &LocaleController::choiceChanged, this, &LanguageSwitcher::apply);
}

QString LanguageSwitcher::resolve(const LocaleController& locale, const QStringList& deviceLanguages)
{
    if (auto chosen = locale.effectiveLocale())
        return *chosen;
    for (const QString& lang : deviceLanguages)
        if (AppLocalizations::isSupported(lang))
            return AppLocalizations::lookupAppLocalizations(lang).languageCode();
    return QStringLiteral("en");
}

void LanguageSwitcher::apply()
{
    const QString lang = resolve(_locale, QLocale::system().uiLanguages());
    // Done ahead of the early return, so the current localization is set even when the language
    // stays the same.
    LocalizationScope::setCurrent(&AppLocalizations::lookupAppLocalizations(lang));
    if (lang == _applied)
        return;
    _applied = lang;
    // The application keeps only a raw pointer, so the old translator is taken out before it is
    // destroyed.
    if (_translator) {
        QCoreApplication::removeTranslator(_translator.get());
        _translator.reset();
    }
    if (lang == QLatin1String("zh")) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QStringLiteral(":/i18n/orvane_zh_CN.qm"))) {
            QCoreApplication::installTranslator(translator.get());
            _translator = std::move(translator);
        }
    }
    QLocale::setDefault(QLocale(lang == QLatin1String("zh") ? QStringLiteral("zh_CN") : QStringLiteral("en_US")));
    _engine.retranslate();
}
