import QtQuick
import Orvane.Shell
import Orvane.Services
import Orvane.Sessions

// The conversation list with the rename dialog open on a row.
ShellPage {
    anchors.fill: parent
    role: AuthController.role.length > 0 ? AuthController.role : "user"
    conversationsContent: Component {
        SessionsListContent {
            id: list
            Timer {
                interval: 300
                running: true
                onTriggered: list.rename("s-titled", "Trip to Lisbon")
            }
        }
    }
    Component.onCompleted: {
        ShellController.hideSidebar()
        ShellController.selectIndex(0)
    }
}
