import QtQuick
import QtQuick.Layouts
import Orvane.Theme

// What a destination or route shows until its screen exists: its name and an honest line.
Item {
    id: page

    property string title
    property string iconName
    property string line: qsTr("Not available yet.")

    implicitHeight: column.implicitHeight + 96
    implicitWidth: column.implicitWidth

    ColumnLayout {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.max(48, (page.height - height) / 3)
        width: Math.min(page.width - 32, 420)
        spacing: 10

        OrvaneIcon {
            Layout.alignment: Qt.AlignHCenter
            visible: page.iconName.length > 0
            name: page.iconName
            size: 36
            color: OrvaneTheme.tokens.subtle
        }
        OrvaneText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: page.title
            textStyle: "titleLarge"
            visible: page.title.length > 0
        }
        OrvaneText {
            Layout.fillWidth: true
            objectName: "notAvailableLine"
            horizontalAlignment: Text.AlignHCenter
            text: page.line
            textStyle: "bodyLarge"
            color: OrvaneTheme.tokens.inkMuted
        }
    }
}
