import QtQuick
import Orvane.Theme

// A page in the desktop window: the scaffold background under the window shell.
// Same parameters as the window shell.
FocusScope {
    id: scaffold

    property alias title: shell.title
    property alias subtitle: shell.subtitle
    default property alias content: shell.content
    property alias sidebar: shell.sidebar
    property alias sidebarWidth: shell.sidebarWidth
    property alias leadingActions: shell.leadingActions
    property alias trailingActions: shell.trailingActions
    property alias sidebarVisible: shell.sidebarVisible
    readonly property alias narrow: shell.narrow
    readonly property alias sidebarFullyOpen: shell.sidebarFullyOpen
    signal dismissRequested()

    OrvaneScaffoldBackground {
        anchors.fill: parent
    }

    OrvaneDesktopWindowShell {
        id: shell
        anchors.fill: parent
        focus: true
        onDismissRequested: scaffold.dismissRequested()
    }
}
