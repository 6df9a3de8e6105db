import QtQuick
import Orvane.Shell

// The shell on its first destination with the sidebar closed.
ShellPage {
    anchors.fill: parent
    role: "tenant_admin"
    Component.onCompleted: {
        ShellController.hideSidebar()
        ShellController.selectIndex(0)
    }
}
