pragma Singleton
import QtQuick

// The shell's destinations in sidebar order: label, icon and how the page frame treats the content.
QtObject {
    readonly property int count: 3

    function label(index) {
        switch (index) {
        case 0: return qsTr("Conversations")
        case 1: return qsTr("Account")
        case 2: return qsTr("WeChat")
        }
        return ""
    }

    function iconName(index) {
        return ["conversations", "account", "wechat"][index] || ""
    }

    // The conversation list scrolls itself and fills the height; the others scroll in the frame.
    function scrolledByFrame(index) {
        return index !== 0
    }
}
