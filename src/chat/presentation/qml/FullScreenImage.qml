import QtQuick
import QtQuick.Controls
import Orvane.Theme

// A picture over the whole window on a dark backdrop: the wheel or a pinch
// zooms, dragging pans, a tap, the close button or Escape closes it.
Popup {
    id: viewer

    property string source
    property real zoom: 1

    objectName: "fullScreenImage"
    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape

    background: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.92)
    }
    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180 }
    }
    Overlay.modal: Item { }

    function _setZoom(z) {
        zoom = Math.max(1, Math.min(6, z))
    }

    contentItem: Item {
        // Taps anywhere close the view.
        MouseArea {
            objectName: "fullScreenBackdrop"
            anchors.fill: parent
            onClicked: viewer.close()
        }

        Flickable {
            id: flick
            anchors.fill: parent
            contentWidth: Math.max(width, image.paintedWidth * viewer.zoom)
            contentHeight: Math.max(height, image.paintedHeight * viewer.zoom)
            clip: true
            interactive: viewer.zoom > 1
            boundsBehavior: Flickable.StopAtBounds

            Image {
                id: image
                objectName: "fullScreenPicture"
                // Small pictures keep their own size; large ones fit the window.
                width: Math.min(flick.width, Math.max(1, implicitWidth))
                height: Math.min(flick.height, Math.max(1, implicitHeight))
                x: (flick.contentWidth - width) / 2
                y: (flick.contentHeight - height) / 2
                scale: viewer.zoom
                source: viewer.source
                fillMode: Image.PreserveAspectFit
                smooth: true
                mipmap: true
            }

            PinchHandler {
                target: null
                onActiveScaleChanged: viewer._setZoom(viewer.zoom * (1 + (activeScale - 1) * 0.1))
            }
            WheelHandler {
                onWheel: (event) => viewer._setZoom(viewer.zoom * (event.angleDelta.y > 0 ? 1.15 : 1 / 1.15))
            }
        }

        AbstractButton {
            id: close
            objectName: "fullScreenClose"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 16
            implicitWidth: 40
            implicitHeight: 40
            Accessible.name: qsTr("Close")
            background: Rectangle {
                radius: 20
                color: close.hovered ? Qt.rgba(1, 1, 1, 0.16) : Qt.rgba(1, 1, 1, 0.08)
            }
            contentItem: Item {
                OrvaneIcon {
                    anchors.centerIn: parent
                    name: "close"
                    size: 22
                    color: "white"
                }
            }
            OrvaneToolTip {
                visible: close.hovered
                delay: 500
                text: qsTr("Close")
            }
            onClicked: viewer.close()
        }
    }
}
