import QtQuick
import Orvane.Shell
import Orvane.Account

// The account hub with its language picker open.
ShellPage {
    anchors.fill: parent
    role: "user"
    accountContent: Component {
        AccountHubPage {
            Component.onCompleted: Qt.callLater(openLanguagePicker)
        }
    }
    Component.onCompleted: {
        ShellController.hideSidebar()
        ShellController.selectIndex(1)
    }
}
