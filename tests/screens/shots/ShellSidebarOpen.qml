import QtQuick
import Orvane.Shell
import Orvane.Services

// The shell on the account destination with the sidebar open.
ShellPage {
    anchors.fill: parent
    // The demo account is the first of its tenant, so it administers it.
    role: AuthController.role.length > 0 ? AuthController.role : "user"
    Component.onCompleted: {
        ShellController.selectIndex(1)
        if (!ShellController.sidebarVisible)
            ShellController.toggleSidebar()
    }
    Component.onDestruction: {
        ShellController.hideSidebar()
        ShellController.selectIndex(0)
    }
}
