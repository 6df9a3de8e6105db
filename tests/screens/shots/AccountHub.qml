import QtQuick
import Orvane.Shell
import Orvane.Account

// The account destination in the shell.
ShellPage {
    anchors.fill: parent
    role: "tenant_admin"
    accountContent: Component {
        AccountHubPage { }
    }
    Component.onCompleted: {
        ShellController.hideSidebar()
        ShellController.selectIndex(1)
    }
}
