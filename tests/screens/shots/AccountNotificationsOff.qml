import QtQuick
import Orvane.Shell
import Orvane.Account
import Orvane.Desktop

// The account destination with the desktop notifications switched off (put back after).
ShellPage {
    anchors.fill: parent
    role: "user"
    accountContent: Component {
        AccountHubPage { }
    }
    Component.onCompleted: {
        ShellController.hideSidebar()
        ShellController.selectIndex(1)
        DesktopNotifications.enabled = false
    }
    Component.onDestruction: DesktopNotifications.enabled = true
}
