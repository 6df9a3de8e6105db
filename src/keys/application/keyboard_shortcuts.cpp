/*
 * Listens to one window's key presses through an event filter and turns those the catalog knows
 * into signals. setWindow moves the filter, eventFilter looks the key up and checks for composing
 * text and open popups, and _handle emits the matching signal. The return value decides who gets
 * the key: true consumes it, false lets Qt deliver it as usual. For Escape that depends on
 * stopAvailable.
 */
#include "keys/application/keyboard_shortcuts.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

KeyboardShortcuts::KeyboardShortcuts(QObject* parent)
    : QObject(parent)
{
}

void KeyboardShortcuts::setWindow(QQuickWindow* window)
{
    if (_window == window)
        return;
    // _window is a QPointer, so it is already null if the old window was destroyed, and the
    // removal is then skipped.
    if (_window)
        _window->removeEventFilter(this);
    _window = window;
    if (_window)
        _window->installEventFilter(this);
    emit windowChanged();
}

void KeyboardShortcuts::setStopAvailable(bool value)
{
    if (_stopAvailable == value)
        return;
    _stopAvailable = value;
    emit stopAvailableChanged();
}

QVariantList KeyboardShortcuts::entries() const
{
    QVariantList out;
    for (const ShortcutEntry& e : shortcutCatalog()) {
        QStringList keys;
        for (const QKeySequence& k : e.keys)
            keys.append(k.toString(QKeySequence::NativeText));
        out.append(QVariantMap { { QStringLiteral("action"), int(e.action) }, { QStringLiteral("keys"), keys } });
    }
    return out;
}

bool KeyboardShortcuts::isComposing(QQuickWindow* window)
{
    QObject* focus = window ? window->activeFocusItem() : nullptr;
    if (!focus)
        return false;
    // The lookup by name works for any item type; one without a preeditText property yields an
    // invalid QVariant and counts as not composing.
    const QVariant preedit = focus->property("preeditText");
    return preedit.isValid() && !preedit.toString().isEmpty();
}

bool KeyboardShortcuts::hasOpenPopup(QQuickWindow* window)
{
    if (!window)
        return false;
    // Qt Quick Controls puts open popups into an overlay item below the content item. Both are
    // recognised by class name, so no private Qt header is needed.
    for (QQuickItem* layer : window->contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay"))
            continue;
        for (QQuickItem* child : layer->childItems()) {
            if (child->isVisible() && child->inherits("QQuickPopupItem"))
                return true;
        }
    }
    return false;
}

bool KeyboardShortcuts::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees every kind of event of the window; the cast below is valid only once the
    // type is known to be KeyPress.
    if (watched != _window || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const ShortcutAction action = shortcutActionFor(key->keyCombination());
    // The action is tested first, so ordinary typing never pays for the focus and popup checks.
    if (action == ShortcutAction::none || isComposing(_window) || hasOpenPopup(_window))
        return false;
    return _handle(action);
}

bool KeyboardShortcuts::_handle(ShortcutAction action)
{
    switch (action) {
    case ShortcutAction::showSheet: emit sheetRequested(); return true;
    case ShortcutAction::newConversation: emit newConversationRequested(); return true;
    case ShortcutAction::quickSwitcher: emit quickSwitcherRequested(); return true;
    case ShortcutAction::findInConversation: emit findRequested(); return true;
    case ShortcutAction::stopOrClose:
        // Without an answer to stop, Escape goes on to the focused control.
        if (!_stopAvailable)
            return false;
        emit stopRequested();
        return true;
    case ShortcutAction::copyLastAnswer: emit copyLastAnswerRequested(); return true;
    case ShortcutAction::previousConversation: emit previousConversationRequested(); return true;
    case ShortcutAction::nextConversation: emit nextConversationRequested(); return true;
    case ShortcutAction::accountHub: emit accountHubRequested(); return true;
    case ShortcutAction::none: break;
    }
    return false;
}
