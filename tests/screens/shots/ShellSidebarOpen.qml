import QtQuick
import Orvane.Shell

// The shell on the account destination with the sidebar open (admin role, so the admin entry shows).
ShellPage {
    anchors.fill: parent
    role: "tenant_admin"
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
