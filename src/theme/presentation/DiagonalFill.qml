import QtQuick
import Qt5Compat.GraphicalEffects

// A rounded box filled with a gradient from its top-left to its bottom-right
// corner (or top to bottom when `vertical`), with an optional middle stop.
Item {
    id: fill

    property real radius: 0
    property bool vertical: false
    property color startColor: "transparent"
    property color middleColor: Qt.rgba((startColor.r + endColor.r) / 2, (startColor.g + endColor.g) / 2,
                                        (startColor.b + endColor.b) / 2, (startColor.a + endColor.a) / 2)
    property real middlePosition: 0.5
    property color endColor: "transparent"
    property color borderColor: "transparent"
    property real borderWidth: 0

    Rectangle {
        id: mask
        anchors.fill: parent
        radius: fill.radius
        visible: false
    }

    LinearGradient {
        anchors.fill: parent
        source: mask
        start: Qt.point(0, 0)
        end: fill.vertical ? Qt.point(0, fill.height) : Qt.point(fill.width, fill.height)
        cached: false
        gradient: Gradient {
            GradientStop { position: 0; color: fill.startColor }
            GradientStop { position: fill.middlePosition; color: fill.middleColor }
            GradientStop { position: 1; color: fill.endColor }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: fill.radius
        color: "transparent"
        border.color: fill.borderColor
        border.width: fill.borderWidth
        visible: fill.borderWidth > 0
    }
}
