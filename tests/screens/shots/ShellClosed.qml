import QtQuick
import Orvane.Shell
import Orvane.Services

// The shell on its first destination with the sidebar closed.
ShellPage {
    anchors.fill: parent
    // The demo account is the first of its tenant, so it administers it.
    role: AuthController.role.length > 0 ? AuthController.role : "user"
    Component.onCompleted: {
        ShellController.hideSidebar()
        ShellController.selectIndex(0)
    }
}
