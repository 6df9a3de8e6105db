import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Services

// One capability's consent as a switch. It starts off and shows the stored decision
// after the first frame; a change is stored and then shown.
RowLayout {
    id: row

    // "mic", "camera" or "photos".
    property string permission
    property string label
    property bool granted: false

    spacing: 12
    Layout.fillWidth: true

    function _read() {
        granted = ConsentController.decisionFor(permission) === "granted"
    }

    Component.onCompleted: Qt.callLater(_read)

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        OrvaneText {
            Layout.fillWidth: true
            text: row.label
            textStyle: "bodyLarge"
        }
        OrvaneText {
            Layout.fillWidth: true
            text: qsTr("Managed in your device's system settings.")
            textStyle: "bodySmall"
            color: OrvaneTheme.tokens.inkMuted
            wrapMode: Text.Wrap
        }
    }
    Switch {
        objectName: "privacy-hub-perm-" + row.permission
        checked: row.granted
        Accessible.name: row.label
        // The row draws the label; the switch shows only its track.
        contentItem: Item { }
        onToggled: {
            ConsentController.setGranted(row.permission, checked)
            row._read()
        }
    }
}
