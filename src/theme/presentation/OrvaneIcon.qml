import QtQuick
import QtQuick.Controls.impl
import Orvane.Theme

// One of the theme's line icons by name ("menu", "account", ...), tinted.
Item {
    id: icon

    property string name
    property real size: 20
    property color color: OrvaneTheme.tokens.ink

    implicitWidth: size
    implicitHeight: size

    IconImage {
        anchors.fill: parent
        sourceSize: Qt.size(icon.size, icon.size)
        source: icon.name.length > 0 ? "qrc:/Orvane/Theme/icons/" + icon.name + ".svg" : ""
        color: icon.color
    }
}
