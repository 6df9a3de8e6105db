#pragma once

#include <QKeyCombination>
#include <QKeySequence>
#include <QList>
#include <QObject>

// The app-wide shortcuts and their keys. None of them is a key a text field
// needs (select all, copy, the plain arrows), so they may act whatever has focus.
class ShortcutActionClass {
    Q_GADGET
public:
    enum Value {
        none,
        showSheet,
        newConversation,
        quickSwitcher,
        findInConversation,
        stopOrClose,
        copyLastAnswer,
        previousConversation,
        nextConversation,
        accountHub,
    };
    Q_ENUM(Value)
};
using ShortcutAction = ShortcutActionClass::Value;

struct ShortcutEntry {
    ShortcutAction action;
    QList<QKeySequence> keys;
};

// In the order the sheet lists them.
const QList<ShortcutEntry>& shortcutCatalog();

// The action a key press stands for; none for any other key. Keypad and shift
// states that do not change the meaning are tolerated (Ctrl+/ is Ctrl+Shift+7 on
// some layouts, so the key decides, not the modifiers Qt adds for it).
ShortcutAction shortcutActionFor(QKeyCombination key);
