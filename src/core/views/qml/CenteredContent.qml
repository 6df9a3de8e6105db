import QtQuick

// Its child aligned to the top centre, never wider than `maximumWidth`.
Item {
    id: centered

    property real maximumWidth: 640
    default property alias content: holder.data
    readonly property Item _child: holder.children.length > 0 ? holder.children[0] : null

    implicitWidth: _child ? Math.min(_child.implicitWidth, maximumWidth) : 0
    implicitHeight: _child ? _child.implicitHeight : 0

    Item {
        id: holder
        width: Math.min(centered.width, centered.maximumWidth)
        height: centered.height
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        Binding {
            target: centered._child
            property: "width"
            value: holder.width
            when: centered._child !== null
        }
    }
}
