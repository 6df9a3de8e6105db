#pragma once

#include <QString>
#include <functional>

// The user-facing texts that services produce outside any view. Most texts are
// picked where they are used with pick(english, chinese); a few are named here.
class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;

    virtual bool isZh() const = 0;
    virtual QString languageCode() const = 0;

    QString pick(const QString& english, const QString& chinese) const { return isZh() ? chinese : english; }

    QString messageBubbleSystem() const;
    QString chatToolCallLabel(const QString& name) const;
    QString chatSystemError(const QString& text) const;
    QString chatScheduledTaskFiredOk(const QString& title) const;
    QString chatScheduledTaskFiredError(const QString& title, const QString& error) const;
    QString chatSystemPermissionResolvedElsewhere() const;
    QString chatSystemConnectionLost() const;
    QString chatSystemConnectionLostMessage() const;

    static const AppLocalizations& english();
    static const AppLocalizations& chinese();
    // "zh" with any script or region gives Chinese, "en" English; the delegate never asks for others.
    static const AppLocalizations& lookupAppLocalizations(const QString& languageCode);
    static bool isSupported(const QString& languageCode);
};

class AppLocalizationsEn final : public AppLocalizations {
public:
    bool isZh() const override { return false; }
    QString languageCode() const override { return QStringLiteral("en"); }
};

class AppLocalizationsZh final : public AppLocalizations {
public:
    bool isZh() const override { return true; }
    QString languageCode() const override { return QStringLiteral("zh"); }
};

// The localization of the mounted root view, or nothing while none is mounted.
using LocalizationsProvider = std::function<const AppLocalizations*()>;

// Texts from a possibly absent localization: English when there is none.
inline QString pickText(const AppLocalizations* l10n, const QString& english, const QString& chinese)
{
    return l10n ? l10n->pick(english, chinese) : english;
}
