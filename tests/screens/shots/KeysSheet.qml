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
                keys.switcher.results.query = "re"
            }
        }
    }
}
