/*
 * Declares the colour mode and the controller that exposes it to QML. Both properties share one
 * change signal because the Material number is computed from the mode.
 */
#pragma once

#include "core/registry/lifecycle.h"

#include <QObject>
#include <memory>

class PreferencesStore;

class AppThemeModeClass {
    Q_GADGET
public:
    // Preferences hold names, not these numbers, so reordering the values keeps stored choices
    // readable.
    enum Value { system, light, dark };
    Q_ENUM(Value)
};
using AppThemeMode = AppThemeModeClass::Value;

// The colour mode the user chose; dark until the stored choice is read.
class ThemeController : public QObject, public Lifecycle {
    Q_OBJECT
    Q_PROPERTY(AppThemeModeClass::Value mode READ mode NOTIFY modeChanged)
    // Material's theme: 0 light, 1 dark, 2 follow the system.
    Q_PROPERTY(int materialMode READ materialMode NOTIFY modeChanged)
public:
    static constexpr const char* kKey = "orvane.theme";

    explicit ThemeController(std::shared_ptr<PreferencesStore> prefs, QObject* parent = nullptr);

    AppThemeMode mode() const { return _mode; }
    int materialMode() const;

    Q_INVOKABLE void set(AppThemeModeClass::Value mode);

    void onStart() override;

    // Also the stored form: after a name changes, a choice saved under the old one loads as dark.
    static QString modeName(AppThemeMode mode);
    static QString displayLabel(AppThemeMode mode, bool zh);

signals:
    void modeChanged();

private:
    std::shared_ptr<PreferencesStore> _prefs;
    AppThemeMode _mode = AppThemeMode::dark;
};
