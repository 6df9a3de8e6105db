#pragma once

#include "desktop/domain/window_placement.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <memory>

class PreferencesStore;
class QWindow;

// Brings the main window back with the size, position and maximised state it had
// when the app last ended, and writes them again when it ends.
class WindowStateKeeper : public QObject {
    Q_OBJECT
public:
    static inline const QString kGeometryKey = QStringLiteral("orvane.window.geometry");
    static inline const QString kMaximizedKey = QStringLiteral("orvane.window.maximized");

    WindowStateKeeper(std::shared_ptr<PreferencesStore> prefs, QWindow* window, QObject* parent = nullptr);

    // Applies the saved state (nothing saved: the window keeps its own).
    void restore();
    // Writes the current state; called when the app is about to quit.
    void save();

    std::optional<SavedWindowState> saved() const;

private:
    void _track();

    std::shared_ptr<PreferencesStore> _prefs;
    QPointer<QWindow> _window;
    QRect _normal; // last geometry while neither maximised nor minimised
    bool _maximized = false;
};
