import QtQuick
import Orvane.Shell
import Orvane.Services
import Orvane.WeChat
import Orvane.ScreensStage

// The WeChat destination in the shell; `moment` picks the layout.
ShellPage {
    id: shell
    property string moment: ""
    anchors.fill: parent
    role: AuthController.role.length > 0 ? AuthController.role : "user"
    wechatContent: Component {
        WeChatConnectScreen {
            Component.onCompleted: if (shell.moment.length > 0) WechatStage.play(shell.moment)
        }
    }
    Component.onCompleted: {
        ShellController.hideSidebar()
        ShellController.selectIndex(2)
    }
}
