import QtQuick
import QtQuick.Shapes

// A turning arc: the small progress spinner of buttons and loading slots.
Item {
    id: spinner

    property real stroke: 2
    property color color: "white"

    implicitWidth: 18
    implicitHeight: 18

    Shape {
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            strokeColor: spinner.color
            strokeWidth: spinner.stroke
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: spinner.width / 2
                centerY: spinner.height / 2
                radiusX: spinner.width / 2 - spinner.stroke
                radiusY: spinner.height / 2 - spinner.stroke
                startAngle: 0
                sweepAngle: 270
            }
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: spinner.visible
        }
    }
}
