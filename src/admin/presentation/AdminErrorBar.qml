import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme

// The controller's last failure, until the user closes it or the next load starts.
Rectangle {
    id: bar

    property string text
    signal closeRequested()

    radius: 12
    color: OrvaneTheme.scheme.errorContainer
    implicitHeight: row.implicitHeight + 20

    RowLayout {
        id: row
        x: 14
        width: parent.width - 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        OrvaneIcon {
            name: "error_outline"
            size: 20
            color: OrvaneTheme.scheme.onErrorContainer
        }
        OrvaneText {
            objectName: "adminErrorText"
            Layout.fillWidth: true
            text: bar.text
            color: OrvaneTheme.scheme.onErrorContainer
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        OrvaneToolbarIconAction {
            objectName: "adminErrorClose"
            iconName: "close"
            tooltip: qsTr("Close")
            onClicked: bar.closeRequested()
        }
    }
}
