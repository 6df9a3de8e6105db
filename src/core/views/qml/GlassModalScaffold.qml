import QtQuick
import Orvane.Theme

// A dimmed full-size layer with a glass panel centred in it, at most 520 wide
// (and at most `maximumHeight` high), holding the given column.
Item {
    id: scaffold

    default property alias content: panel.content
    property real maximumHeight: Infinity
    // The item behind the layer, blurred through the panel when given.
    property Item backdrop: null

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.54)
    }

    OrvaneGlassPanel {
        id: panel
        anchors.centerIn: parent
        width: Math.min(520, scaffold.width - 48)
        height: Math.min(implicitHeight, scaffold.maximumHeight, scaffold.height - 48)
        padding: 20
        borderRadius: 12
        backdrop: scaffold.backdrop
    }
}
