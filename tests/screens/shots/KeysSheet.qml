import QtQuick
import Orvane.Shell
import Orvane.Services
import Orvane.Sessions
import Orvane.Keys

// The shortcut sheet (Ctrl+/) or the quick switcher (Ctrl+K) over the conversation list.
Item {
    id: shot
    anchors.fill: parent
    // "sheet" or "switcher"
    property string open: "sheet"

    ShellPage {
        anchors.fill: parent
        role: AuthController.role.length > 0 ? AuthController.role : "user"
        conversationsContent: Component {
            SessionsListContent { }
        }
        Component.onCompleted: {
            ShellController.hideSidebar()
            ShellController.selectIndex(0)
        }
    }

    // Types into the switcher's field as a person would (the field drives the query).
    function typeInto(item, text) {
        if (!item)
            return false
        if (item.objectName === "quickSwitcherField") {
            item.text = text
            return true
        }
        for (let i = 0; i < item.children.length; ++i)
            if (typeInto(item.children[i], text))
                return true
        return false
    }

    AppKeys {
        id: keys
        signedIn: true
    }

    Timer {
        interval: 300
        running: true
        onTriggered: {
            if (shot.open === "sheet") {
                keys.sheet.open()
            } else {
                keys.switcher.open()
                shot.typeInto(keys.switcher.contentItem, "re")
            }
        }
    }
}
