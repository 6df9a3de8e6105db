#pragma once

#include <QObject>
#include <QTranslator>
#include <memory>

class LocaleController;
class QQmlEngine;

// Follows the language choice: installs the Chinese translation or removes it,
// retranslates the views and tells controllers which localization is current.
class LanguageSwitcher : public QObject {
    Q_OBJECT
public:
    LanguageSwitcher(LocaleController& locale, QQmlEngine& engine, QObject* parent = nullptr);

    // "en" or "zh": the choice, or the device's first supported language, or English.
    static QString resolve(const LocaleController& locale, const QStringList& deviceLanguages);

    void apply();

private:
    LocaleController& _locale;
    QQmlEngine& _engine;
    std::unique_ptr<QTranslator> _translator;
    QString _applied;
};
