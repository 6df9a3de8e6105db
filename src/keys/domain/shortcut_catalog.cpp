/*
 * Holds the shortcuts twice: shortcutCatalog lists them for display, and shortcutActionFor decides
 * what a key press does. The two are not derived from each other, so a changed or added key has to
 * be entered in both.
 */
#include "keys/domain/shortcut_catalog.h"

const QList<ShortcutEntry>& shortcutCatalog()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<ShortcutEntry> entries = {
        { ShortcutAction::showSheet, { QKeySequence(Qt::CTRL | Qt::Key_Slash), QKeySequence(Qt::Key_F1) } },
        { ShortcutAction::newConversation, { QKeySequence(Qt::CTRL | Qt::Key_N) } },
        { ShortcutAction::quickSwitcher, { QKeySequence(Qt::CTRL | Qt::Key_K) } },
        { ShortcutAction::findInConversation, { QKeySequence(Qt::CTRL | Qt::Key_F) } },
        { ShortcutAction::stopOrClose, { QKeySequence(Qt::Key_Escape) } },
        { ShortcutAction::copyLastAnswer, { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C) } },
        { ShortcutAction::previousConversation, { QKeySequence(Qt::ALT | Qt::Key_Up) } },
        { ShortcutAction::nextConversation, { QKeySequence(Qt::ALT | Qt::Key_Down) } },
        { ShortcutAction::accountHub, { QKeySequence(Qt::CTRL | Qt::Key_Comma) } },
    };
    return entries;
}

ShortcutAction shortcutActionFor(QKeyCombination key)
{
    // Qt marks keypad keys with an extra modifier, which would break the exact comparisons below;
    // without it Ctrl with the keypad slash equals Ctrl+/.
    const Qt::KeyboardModifiers mods = key.keyboardModifiers() & ~Qt::KeypadModifier;
    // An exact comparison: Ctrl+Shift+N or Ctrl+Alt+N is not Ctrl+N and gives none.
    const bool ctrl = mods == Qt::ControlModifier;
    switch (key.key()) {
    case Qt::Key_Slash:
        // Shift is masked out here only, so Ctrl+Shift+/ opens the sheet while Ctrl+Alt+/ does
        // not.
        return (mods & ~Qt::ShiftModifier) == Qt::ControlModifier ? ShortcutAction::showSheet : ShortcutAction::none;
    case Qt::Key_F1: return mods == Qt::NoModifier ? ShortcutAction::showSheet : ShortcutAction::none;
    case Qt::Key_N: return ctrl ? ShortcutAction::newConversation : ShortcutAction::none;
    case Qt::Key_K: return ctrl ? ShortcutAction::quickSwitcher : ShortcutAction::none;
    case Qt::Key_F: return ctrl ? ShortcutAction::findInConversation : ShortcutAction::none;
    case Qt::Key_Escape: return mods == Qt::NoModifier ? ShortcutAction::stopOrClose : ShortcutAction::none;
    case Qt::Key_C:
        // Shift is required, which leaves plain Ctrl+C to the focused control for copying.
        return mods == (Qt::ControlModifier | Qt::ShiftModifier) ? ShortcutAction::copyLastAnswer : ShortcutAction::none;
    case Qt::Key_Up: return mods == Qt::AltModifier ? ShortcutAction::previousConversation : ShortcutAction::none;
    case Qt::Key_Down: return mods == Qt::AltModifier ? ShortcutAction::nextConversation : ShortcutAction::none;
    case Qt::Key_Comma: return ctrl ? ShortcutAction::accountHub : ShortcutAction::none;
    default: return ShortcutAction::none;
    }
}
