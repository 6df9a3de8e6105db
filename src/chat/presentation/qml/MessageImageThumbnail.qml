import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Orvane.Theme
import Orvane.Chat

// The picture attached to a message, 140 px wide; a tap shows it full screen.
// The data is decoded once, when the view is made; data that is not a picture
// leaves a placeholder that does nothing.
Item {
    id: thumb

    property var attachment
    property string tag
    property string _source: ""

    Component.onCompleted: _source = attachment ? ChatViewLogic.imageSource(attachment) : ""

    readonly property bool hasPicture: _source.length > 0

    implicitWidth: hasPicture ? 140 : 120
    implicitHeight: hasPicture ? Math.min(160, picture.implicitHeight > 0 ? 140 * picture.implicitHeight / Math.max(1, picture.implicitWidth) : 90) : 90

    Rectangle {
        anchors.fill: parent
        visible: !thumb.hasPicture
        radius: 8
        color: Qt.rgba(0, 0, 0, 0.2)
        OrvaneIcon {
            anchors.centerIn: parent
            name: "broken_image"
            size: 28
            color: Qt.rgba(1, 1, 1, 0.7)
        }
    }

    Image {
        id: picture
        objectName: "thumbnailImage"
        anchors.fill: parent
        visible: thumb.hasPicture
        source: thumb._source
        fillMode: Image.PreserveAspectCrop
        smooth: true
        mipmap: true
        layer.enabled: thumb.hasPicture
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: picture.width
                height: picture.height
                radius: 8
            }
        }
    }

    MouseArea {
        objectName: "thumbnailTap"
        anchors.fill: parent
        enabled: thumb.hasPicture
        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        Accessible.role: Accessible.Button
        Accessible.name: thumb.tag
        onClicked: fullScreen.createObject(thumb, { source: thumb._source }).open()
    }

    Component {
        id: fullScreen
        FullScreenImage {
            onClosed: destroy()
        }
    }
}
