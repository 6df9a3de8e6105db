import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views

// Draws the transient notifications over the whole window: "top" ones stack
// below the top edge, "bottom" ones above the bottom edge. Put one in the root
// window, above everything else. Post with Notifications.show(text, kind, title, position).
Item {
    id: notificationLayer

    // Moves into the window's overlay once it has a window, so notifications show
    // above dialogs too (they often report what a dialog started).
    readonly property Item _overlay: Overlay.overlay
    on_OverlayChanged: _moveToOverlay()
    Component.onCompleted: _moveToOverlay()
    function _moveToOverlay() {
        if (_overlay && parent !== _overlay)
            parent = _overlay
    }

    anchors.fill: parent
    z: 1000

    readonly property real toastWidth: Math.min(520, width - 32)

    component Toast: Rectangle {
        id: toast
        required property int notificationId
        required property string text
        required property string title
        required property string kind
        required property string position

        readonly property color _edge: kind === "error" ? OrvaneTheme.tokens.danger
                                     : kind === "warning" ? OrvaneTheme.tokens.warning
                                     : kind === "success" ? OrvaneTheme.tokens.success
                                     : OrvaneTheme.tokens.inkMuted
        readonly property string _icon: kind === "error" ? "error" : kind === "warning" ? "warning"
                                      : kind === "success" ? "success" : "info"

        implicitHeight: content.implicitHeight + 20
        radius: 8
        color: OrvaneTheme.components.menuFill
        border.width: 1
        border.color: OrvaneTheme.alpha(_edge, 0.55)
        Accessible.role: Accessible.AlertMessage
        Accessible.name: title.length > 0 ? title + ": " + text : text

        RowLayout {
            id: content
            anchors.fill: parent
            anchors.margins: 10
            anchors.leftMargin: 14
            spacing: 10

            OrvaneIcon {
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 1
                name: toast._icon
                size: 18
                color: toast._edge
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                OrvaneText {
                    Layout.fillWidth: true
                    visible: toast.title.length > 0
                    text: toast.title
                    textStyle: "titleMedium"
                }
                OrvaneText {
                    Layout.fillWidth: true
                    text: toast.text
                    textStyle: "bodyMedium"
                }
            }
            OrvaneToolbarIconAction {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 24
                implicitHeight: 24
                iconName: "close"
                tooltip: qsTr("Dismiss")
                onClicked: Notifications.dismiss(toast.notificationId)
            }
        }
    }

    Column {
        id: topStack
        anchors.top: parent.top
        anchors.topMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
        Repeater {
            model: Notifications
            delegate: Toast {
                width: notificationLayer.toastWidth
                height: implicitHeight
                visible: position === "top"
            }
        }
    }

    Column {
        id: bottomStack
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
        Repeater {
            model: Notifications
            delegate: Toast {
                width: notificationLayer.toastWidth
                height: implicitHeight
                visible: position === "bottom"
            }
        }
    }
}
