/*
 * Supplies the named texts in English or Chinese and finds the localization for a language code.
 * The texts live in the base class and choose through pick or isZh, which the two subclasses
 * answer. Codes are reduced to their language part by baseLanguage, which isSupported and the
 * lookup share, so the two agree on what is accepted.
 */
#include "l10n/app_localizations.h"

#include <QLocale>
#include <stdexcept>

QString AppLocalizations::messageBubbleSystem() const { return pick(QStringLiteral("System"), QStringLiteral("系统")); }

QString AppLocalizations::chatToolCallLabel(const QString& name) const
{
    return pick(QStringLiteral("Tool: "), QStringLiteral("工具：")) + name;
}

QString AppLocalizations::chatSystemError(const QString& text) const
{
    return pick(QStringLiteral("Error: "), QStringLiteral("错误：")) + text;
}

QString AppLocalizations::chatScheduledTaskFiredOk(const QString& title) const
{
    return pick(QStringLiteral("Reminder fired: "), QStringLiteral("提醒已触发：")) + title;
}

QString AppLocalizations::chatScheduledTaskFiredError(const QString& title, const QString& error) const
{
    // Chosen as a whole rather than by prefix, since the brackets around the error differ too:
    // full-width in Chinese, ASCII with a space before them in English.
    return isZh() ? QStringLiteral("提醒执行失败：") + title + QStringLiteral("（") + error + QStringLiteral("）")
                  : QStringLiteral("Reminder failed: ") + title + QStringLiteral(" (") + error + QStringLiteral(")");
}

QString AppLocalizations::chatSystemPermissionResolvedElsewhere() const
{
    return pick(QStringLiteral("Permission resolved on another device"), QStringLiteral("权限已在其他设备上解决"));
}

QString AppLocalizations::chatSystemConnectionLost() const
{
    return pick(QStringLiteral("Connection lost mid-response. Try again."), QStringLiteral("连接中断，请重试。"));
}

QString AppLocalizations::chatSystemConnectionLostMessage() const
{
    return pick(QStringLiteral("Error: connection lost while waiting for a reply."),
        QStringLiteral("错误：等待回复时连接断开。"));
}

const AppLocalizations& AppLocalizations::english()
{
    // One shared object, created on first use and kept until the program ends, so callers may hold
    // its address and must not delete it.
    static const AppLocalizationsEn en;
    return en;
}

const AppLocalizations& AppLocalizations::chinese()
{
    static const AppLocalizationsZh zh;
    return zh;
}

static QString baseLanguage(const QString& code)
{
    // "zh_Hant_TW", "zh-TW", "en_US" → the language part alone.
    QString lang = code.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    // QLocale maps deprecated codes (e.g. "iw" → "he") to current ones.
    const QLocale locale(lang);
    // QLocale falls back to the C locale for a code it does not know; the code is then kept as
    // given and ends up unsupported.
    if (locale.language() != QLocale::C)
        lang = QLocale::languageToCode(locale.language());
    return lang;
}

bool AppLocalizations::isSupported(const QString& languageCode)
{
    const QString lang = baseLanguage(languageCode);
    return lang == QLatin1String("en") || lang == QLatin1String("zh");
}

const AppLocalizations& AppLocalizations::lookupAppLocalizations(const QString& languageCode)
{
    // Script and region are ignored, so "zh-TW" and "zh_Hans_CN" both get the same Chinese texts.
    const QString lang = baseLanguage(languageCode);
    if (lang == QLatin1String("en"))
        return english();
    if (lang == QLatin1String("zh"))
        return chinese();
    // There is no fallback language here: a code that isSupported rejects throws, so check it
    // first.
    throw std::logic_error(("unsupported language: " + lang).toStdString());
}
