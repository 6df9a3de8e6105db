import QtQuick
import Orvane.Shell
import Orvane.Services
import Orvane.Sessions

// The conversations destination in the shell, over the staged list of the shot.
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
