import QtQuick
import Orvane.Theme
import Orvane.Shell

// The signed-in window: the desktop scaffold with the current destination, the
// navigation toggle and the sidebar. The app binds the identity's role, the
// destination screens, and what happens on the admin entry and on logout.
OrvaneDesktopScaffold {
    id: page

    property string role: "user"
    property alias conversationsContent: content.conversationsContent
    property alias accountContent: content.accountContent
    property alias wechatContent: content.wechatContent
    // A named route and its arguments: "/admin" from the sidebar, "/chat" from the
    // conversation list.
    signal openRoute(string name, var args)
    signal logoutRequested()

    title: ShellDestinations.label(ShellController.destinationIndex)
    subtitle: ""
    sidebarWidth: 220
    sidebarVisible: ShellController.sidebarVisible
    onDismissRequested: ShellController.hideSidebar()

    sidebar: Component {
        ShellSidebar {
            focus: true
            role: page.role
            onAdminRequested: page.openRoute("/admin", {})
            onLogoutRequested: page.logoutRequested()
        }
    }

    leadingActions: [
        OrvaneToolbarIconAction {
            objectName: "shellSidebarToggle"
            iconName: ShellController.sidebarVisible ? "menu_open" : "menu"
            tooltip: ShellController.sidebarVisible ? qsTr("Hide navigation") : qsTr("Show navigation")
            onClicked: ShellController.toggleSidebar()
        }
    ]

    ShellContent {
        id: content
        anchors.fill: parent
        focus: true
    }
}
