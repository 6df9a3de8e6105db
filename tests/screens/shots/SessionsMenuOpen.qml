import QtQuick
import Orvane.Shell
import Orvane.Services
import Orvane.Sessions

// The conversation list with the first row's menu open.
ShellPage {
    anchors.fill: parent
    role: AuthController.role.length > 0 ? AuthController.role : "user"
    conversationsContent: Component {
        SessionsListContent {
            id: list
            function find(item, name) {
                if (item.objectName === name)
                    return item
                for (let i = 0; i < item.children.length; ++i) {
                    const found = find(item.children[i], name)
                    if (found)
                        return found
                }
                return null
            }
            Timer {
                interval: 300
                running: true
                onTriggered: {
                    const tile = list.find(list, "sessionTile")
                    if (tile)
                        tile.openMenu(false)
                }
            }
        }
    }
    Component.onCompleted: {
        ShellController.hideSidebar()
        ShellController.selectIndex(0)
    }
}
