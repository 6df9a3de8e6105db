import QtQuick
import Qt5Compat.GraphicalEffects
import Orvane.Theme

// The frosted panel: a soft shadow, the blurred backdrop (when `backdrop` names the
// item behind the panel), a diagonal glass gradient, a hairline border and a faint sheen.
Item {
    id: panel

    default property alias content: contentArea.data
    property real padding: 16
    property real borderRadius: 16
    // The item the panel floats over. It must not contain the panel itself.
    property Item backdrop: null
    property real blurRadius: 12

    readonly property var _t: OrvaneTheme.tokens
    readonly property bool _dark: OrvaneTheme.dark
    readonly property Item _first: contentArea.children.length > 0 ? contentArea.children[0] : null

    implicitWidth: (_first ? _first.implicitWidth : 0) + 2 * padding
    implicitHeight: (_first ? _first.implicitHeight : 0) + 2 * padding

    RectangularGlow {
        x: 0
        y: panel._dark ? 12 : 10
        width: panel.width
        height: panel.height
        glowRadius: panel._dark ? 18 : 14
        spread: 0
        cornerRadius: panel.borderRadius + glowRadius
        color: panel._dark ? Qt.rgba(0, 0, 0, 0.45) : Qt.rgba(0.11, 0.14, 0.25, 0.10)
    }

    Loader {
        anchors.fill: parent
        active: panel.backdrop !== null
        sourceComponent: Item {
            ShaderEffectSource {
                id: behind
                anchors.fill: parent
                visible: false
                sourceItem: panel.backdrop
                live: true
                sourceRect: {
                    // Re-evaluate when either moves.
                    void (panel.x + panel.y + panel.width + panel.height)
                    const p = panel.mapToItem(panel.backdrop, 0, 0)
                    return Qt.rect(p.x, p.y, panel.width, panel.height)
                }
            }
            FastBlur {
                id: blurred
                anchors.fill: parent
                source: behind
                radius: panel.blurRadius * 2
                visible: false
            }
            Rectangle {
                id: blurMask
                anchors.fill: parent
                radius: panel.borderRadius
                visible: false
            }
            OpacityMask {
                anchors.fill: parent
                source: blurred
                maskSource: blurMask
            }
        }
    }

    DiagonalFill {
        anchors.fill: parent
        radius: panel.borderRadius
        startColor: panel._t.glassFillStrong
        middleColor: panel._t.glassFill
        middlePosition: 0.58
        endColor: panel._dark ? "#95151A24" : "#A8DFE3EB"
        borderColor: panel._t.hairline
        borderWidth: 1
    }

    // Sheen: light catching the upper edge.
    DiagonalFill {
        anchors.fill: parent
        radius: panel.borderRadius
        vertical: true
        startColor: Qt.rgba(1, 1, 1, panel._dark ? 0.05 : 0.22)
        middleColor: Qt.rgba(1, 1, 1, 0)
        middlePosition: 0.35
        endColor: Qt.rgba(1, 1, 1, 0)
    }

    Item {
        id: contentArea
        anchors.fill: parent
        anchors.margins: panel.padding

        // The content spans the panel's inner width, so text inside wraps to it.
        Binding {
            target: panel._first
            property: "width"
            value: contentArea.width
            when: panel._first !== null
        }
    }
}
