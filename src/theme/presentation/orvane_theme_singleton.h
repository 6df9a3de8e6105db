#pragma once

#include "theme/liquid_button_style.h"
#include "theme/orvane_shell_theme.h"
#include "theme/orvane_sidebar_geometry.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The current theme for the views of one engine. The root view sets `dark` from
// the chosen colour mode; until then (and in view tests) the light theme applies.
class OrvaneThemeSingleton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(OrvaneTheme)
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY changed)
    Q_PROPERTY(OrvaneShellTokens tokens READ tokens NOTIFY changed)
    Q_PROPERTY(OrvaneColorScheme scheme READ scheme NOTIFY changed)
    Q_PROPERTY(OrvaneComponentColors components READ components NOTIFY changed)
    Q_PROPERTY(double contentRailInset READ contentRailInset CONSTANT)
    Q_PROPERTY(double headerTextInset READ headerTextInset CONSTANT)
    Q_PROPERTY(double pageHeaderInset READ pageHeaderInset CONSTANT)
public:
    explicit OrvaneThemeSingleton(QObject* parent = nullptr);

    bool dark() const { return _dark; }
    void setDark(bool dark);

    const OrvaneShellTheme& theme() const { return OrvaneShellTheme::forBrightness(_dark); }
    OrvaneShellTokens tokens() const { return OrvaneShellTokens::of(&theme()); }
    OrvaneColorScheme scheme() const { return theme().scheme; }
    OrvaneComponentColors components() const { return theme().components; }
    double contentRailInset() const { return OrvaneSidebarGeometry::contentRailInset(); }
    double headerTextInset() const { return OrvaneSidebarGeometry::headerTextInset(); }
    double pageHeaderInset() const { return OrvaneSidebarGeometry::pageHeaderInset(); }

    Q_INVOKABLE OrvaneTextStyle textStyle(const QString& name) const { return theme().textStyle(name); }
    Q_INVOKABLE OrvaneSidebarGeometry sidebarGeometry(double width, bool withRail) const
    {
        return OrvaneSidebarGeometry::forWidth(width, withRail);
    }
    // `dark` is passed in (callers hand over `OrvaneTheme.dark`) so that a binding
    // that computes a look is evaluated again when the colour mode changes.
    Q_INVOKABLE OrvaneButtonLook buttonLook(
        const QString& variant, bool hovered, bool focused, bool pressed, bool disabled, bool dark) const;
    Q_INVOKABLE QColor mix(const QColor& a, const QColor& b, double t) const { return lerpColor(a, b, t); }
    Q_INVOKABLE QColor alpha(const QColor& c, double opacity) const { return withOpacity(c, opacity); }
    Q_INVOKABLE QColor readableForeground(const QColor& background) const
    {
        return resolveReadableForegroundColor(background);
    }

signals:
    void changed();

private:
    bool _dark = false;
};
