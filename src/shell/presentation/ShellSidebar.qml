import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Shell

// The navigation sidebar: brand header, one item per destination, the admin entry
// for administrators, and logout. Choosing anything also closes the sidebar.
FocusScope {
    id: sidebar

    // The signed-in identity's role ("user" when unknown).
    property string role: "user"
    readonly property bool isAdmin: role === "tenant_admin" || role === "super_admin"
    signal adminRequested()
    signal logoutRequested()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        OrvaneSidebarBrandHeader {
            Layout.fillWidth: true
            title: "Orvane"
        }

        Flickable {
            id: list
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 12
            contentHeight: items.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            ColumnLayout {
                id: items
                width: list.width
                spacing: 6

                Repeater {
                    model: ShellDestinations.count
                    delegate: OrvaneSidebarItem {
                        required property int index
                        objectName: "sidebarDestination" + index
                        Layout.fillWidth: true
                        focus: index === ShellController.destinationIndex
                        iconName: ShellDestinations.iconName(index)
                        label: ShellDestinations.label(index)
                        selected: index === ShellController.destinationIndex
                        onClicked: {
                            ShellController.selectIndex(index)
                            ShellController.hideSidebar()
                        }
                    }
                }

                OrvaneSidebarItem {
                    objectName: "sidebarAdmin"
                    Layout.fillWidth: true
                    visible: sidebar.isAdmin
                    iconName: "admin"
                    label: qsTr("Admin")
                    selected: false
                    onClicked: {
                        ShellController.hideSidebar()
                        sidebar.adminRequested()
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            implicitHeight: 1
            color: OrvaneTheme.alpha(OrvaneTheme.tokens.hairline, OrvaneTheme.tokens.hairline.a * 0.6)
        }

        OrvaneSidebarItem {
            objectName: "sidebarLogout"
            Layout.fillWidth: true
            iconName: "logout"
            label: qsTr("Logout")
            selected: false
            onClicked: {
                ShellController.hideSidebar()
                sidebar.logoutRequested()
            }
        }
    }
}
