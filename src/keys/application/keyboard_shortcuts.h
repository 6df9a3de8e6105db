#pragma once

#include "keys/domain/shortcut_catalog.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <QQuickWindow>

// Watches the key presses of one window and turns the catalog's keys into
// signals, ahead of the focused control. It stays out of the way while an input
// method composes (the keys belong to the composition) and while a dialog, menu
// or sheet is open: Escape then goes to that popup, which closes itself.
class KeyboardShortcuts : public QObject {
    Q_OBJECT
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    // Whether Escape has an answer to stop (the chat page sets it while one streams).
    Q_PROPERTY(bool stopAvailable READ stopAvailable WRITE setStopAvailable NOTIFY stopAvailableChanged)
    // The sheet's rows: { action, keys } with the keys as the platform writes them.
    Q_PROPERTY(QVariantList entries READ entries CONSTANT)
public:
    explicit KeyboardShortcuts(QObject* parent = nullptr);

    QQuickWindow* window() const { return _window; }
    void setWindow(QQuickWindow* window);
    bool stopAvailable() const { return _stopAvailable; }
    void setStopAvailable(bool value);
    QVariantList entries() const;

    // Whether the window's focused control is composing text through an input method.
    static bool isComposing(QQuickWindow* window);
    // Whether a popup (dialog, menu, drawer, sheet) of the window is open.
    static bool hasOpenPopup(QQuickWindow* window);

signals:
    void windowChanged();
    void stopAvailableChanged();
    // One per action; the app decides what each does where it is.
    void sheetRequested();
    void newConversationRequested();
    void quickSwitcherRequested();
    void findRequested();
    void stopRequested();
    void copyLastAnswerRequested();
    void previousConversationRequested();
    void nextConversationRequested();
    void accountHubRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool _handle(ShortcutAction action);

    QPointer<QQuickWindow> _window;
    bool _stopAvailable = false;
};
