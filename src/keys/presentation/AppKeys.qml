import QtQuick
import QtQuick.Controls
import Orvane.Views
import Orvane.Sessions
import Orvane.Chat
import Orvane.Keys

// The window's keyboard shortcuts with their sheet and the quick switcher. The
// host says where the user is and carries out the navigation.
Item {
    id: keys

    property bool signedIn: false
    // The open conversation's id; "" when the chat page is not shown.
    property string activeSessionId
    readonly property alias sheet: sheet
    readonly property alias switcher: switcher
    signal openConversation(string sessionId)
    signal newConversation()
    signal accountHubRequested()

    Binding {
        target: KeyboardShortcuts
        property: "window"
        value: keys.Window.window
    }

    function _step(step) {
        const id = ConversationSteps.neighbour(SessionsController.items, keys.activeSessionId, step)
        if (id.length > 0)
            keys.openConversation(id)
    }

    Connections {
        target: KeyboardShortcuts
        function onSheetRequested() { sheet.open() }
        function onQuickSwitcherRequested() {
            if (keys.signedIn)
                switcher.open()
        }
        function onNewConversationRequested() {
            if (keys.signedIn)
                keys.newConversation()
        }
        function onPreviousConversationRequested() {
            if (keys.signedIn)
                keys._step(-1)
        }
        function onNextConversationRequested() {
            if (keys.signedIn)
                keys._step(1)
        }
        function onAccountHubRequested() {
            if (keys.signedIn)
                keys.accountHubRequested()
        }
        function onCopyLastAnswerRequested() {
            if (keys.activeSessionId.length > 0 && ConversationSteps.copyLastAnswer(ChatController.displayItems))
                Notifications.show(qsTr("Answer copied"), "success", "", "bottom", 2000)
        }
    }

    ShortcutSheet {
        id: sheet
    }
    QuickSwitcher {
        id: switcher
        onOpenConversation: (id) => keys.openConversation(id)
    }
}
