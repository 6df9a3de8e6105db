import QtQuick
import QtQuick.Shapes

// A rounded box filled with a gradient from its top-left to its bottom-right
// corner (or top to bottom when `vertical`), with an optional middle stop.
// Both are drawn as geometry: no offscreen mask, whose texture cost the size of the
// box in memory and a render pass of its own.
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

    readonly property real _r: Math.max(0, Math.min(radius, width / 2, height / 2))

    Rectangle {
        anchors.fill: parent
        visible: fill.vertical
        radius: fill._r
        gradient: Gradient {
            GradientStop { position: 0; color: fill.startColor }
            GradientStop { position: fill.middlePosition; color: fill.middleColor }
            GradientStop { position: 1; color: fill.endColor }
        }
    }

    // Made only for the diagonal fill: a vertical one is the rectangle above.
    Loader {
        anchors.fill: parent
        active: !fill.vertical
        sourceComponent: Shape {
            ShapePath {
                strokeColor: "transparent"
                strokeWidth: 0
                fillGradient: LinearGradient {
                    x1: 0
                    y1: 0
                    x2: fill.width
                    y2: fill.height
                    GradientStop { position: 0; color: fill.startColor }
                    GradientStop { position: fill.middlePosition; color: fill.middleColor }
                    GradientStop { position: 1; color: fill.endColor }
                }
                startX: fill._r
                startY: 0
                PathLine { x: fill.width - fill._r; y: 0 }
                PathArc { x: fill.width; y: fill._r; radiusX: fill._r; radiusY: fill._r }
                PathLine { x: fill.width; y: fill.height - fill._r }
                PathArc { x: fill.width - fill._r; y: fill.height; radiusX: fill._r; radiusY: fill._r }
                PathLine { x: fill._r; y: fill.height }
                PathArc { x: 0; y: fill.height - fill._r; radiusX: fill._r; radiusY: fill._r }
                PathLine { x: 0; y: fill._r }
                PathArc { x: fill._r; y: 0; radiusX: fill._r; radiusY: fill._r }
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: fill._r
        color: "transparent"
        border.color: fill.borderColor
        border.width: fill.borderWidth
        visible: fill.borderWidth > 0
    }
}
