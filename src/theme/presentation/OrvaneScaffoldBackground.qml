import QtQuick
import QtQuick.Shapes
import Orvane.Theme

// The page background: a diagonal canvas gradient with two soft light spots; children sit on top.
Item {
    id: root

    default property alias content: holder.data
    readonly property var _t: OrvaneTheme.tokens
    readonly property color _spot: OrvaneTheme.dark ? Qt.rgba(0.42, 0.45, 0.62, 0.16) : Qt.rgba(1, 1, 1, 0.55)

    DiagonalFill {
        anchors.fill: parent
        startColor: root._t.canvasTop
        endColor: root._t.canvasBottom
    }

    // Light spots, placed like alignments from -1 (left/top) to 1 (right/bottom), radius a share of the shorter side.
    Repeater {
        model: [ { x: -0.75, y: -0.65, r: 1.5 }, { x: 0.85, y: 1.0, r: 1.55 } ]
        delegate: Shape {
            required property var modelData
            anchors.fill: parent
            ShapePath {
                strokeColor: "transparent"
                fillGradient: RadialGradient {
                    centerX: (modelData.x + 1) / 2 * root.width
                    centerY: (modelData.y + 1) / 2 * root.height
                    focalX: centerX
                    focalY: centerY
                    centerRadius: modelData.r * Math.min(root.width, root.height) / 2
                    focalRadius: 0
                    GradientStop { position: 0; color: root._spot }
                    GradientStop { position: 0.5; color: Qt.rgba(root._spot.r, root._spot.g, root._spot.b, root._spot.a * 0.35) }
                    GradientStop { position: 0.95; color: "transparent" }
                }
                startX: 0; startY: 0
                PathLine { x: root.width; y: 0 }
                PathLine { x: root.width; y: root.height }
                PathLine { x: 0; y: root.height }
                PathLine { x: 0; y: 0 }
            }
        }
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
