import QtQuick
import QtQuick.Controls.impl
import Orvane.Theme

// The brand image tinted with the ink colour, with an optional glow and a faint drop copy.
Item {
    id: mark

    property real size: 32
    property real paddingFactor: 0
    property bool glow: false

    readonly property real _inner: size * (1 - 2 * paddingFactor)
    readonly property url _source: "qrc:/Orvane/Theme/branding/orvane-mark.svg"

    implicitWidth: size
    implicitHeight: size

    Loader {
        active: mark.glow
        anchors.centerIn: parent
        sourceComponent: GlowImage {
            readonly property real _radius: Math.ceil(mark.size * 0.12)
            width: mark._inner + 2 * _radius
            height: width
            blurRadius: _radius
            source: mark._source
            color: OrvaneTheme.tokens.ink
            opacity: 0.22
            scale: 1.08
        }
    }

    IconImage {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: mark.size * 0.02
        width: mark._inner
        height: mark._inner
        sourceSize: Qt.size(width, height)
        source: mark._source
        color: OrvaneTheme.tokens.ink
        opacity: mark.glow ? 0.08 : 0.05
    }

    IconImage {
        anchors.centerIn: parent
        width: mark._inner
        height: mark._inner
        sourceSize: Qt.size(width, height)
        source: mark._source
        color: OrvaneTheme.tokens.ink
    }
}
