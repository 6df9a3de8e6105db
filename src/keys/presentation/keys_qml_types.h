#pragma once

// The shortcut, switcher and find types of Orvane.Keys. Subclassed here so the
// type registrar sees their properties.

#include "keys/application/conversation_finder.h"
#include "keys/application/conversation_steps.h"
#include "keys/application/keyboard_shortcuts.h"
#include "keys/application/quick_switcher_model.h"

#include <QtQml/qqml.h>

// One per window; the app puts it in its root view.
class KeyboardShortcutsQml : public KeyboardShortcuts {
    Q_OBJECT
    QML_NAMED_ELEMENT(KeyboardShortcuts)
    QML_SINGLETON
public:
    using KeyboardShortcuts::KeyboardShortcuts;
};

class QuickSwitcherModelQml : public QuickSwitcherModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(QuickSwitcherModel)
public:
    using QuickSwitcherModel::QuickSwitcherModel;
};

class ConversationFinderQml : public ConversationFinder {
    Q_OBJECT
    QML_NAMED_ELEMENT(ConversationFinder)
public:
    using ConversationFinder::ConversationFinder;
};

class ConversationStepsQml : public ConversationSteps {
    Q_OBJECT
    QML_NAMED_ELEMENT(ConversationSteps)
    QML_SINGLETON
public:
    using ConversationSteps::ConversationSteps;
};

