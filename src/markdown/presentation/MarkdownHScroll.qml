import QtQuick
import Orvane.Markdown
import QtQuick.Controls

// One child that scrolls sideways when wider than the view, with a scrollbar that
// stays visible and room below it so it never covers the content.
Flickable {
    id: scroll

    default property alias content: holder.data
    property real contentImplicitWidth: holder.childrenRect.width
    property real contentImplicitHeight: holder.childrenRect.height

    implicitHeight: contentImplicitHeight + 12
    contentWidth: Math.max(width, contentImplicitWidth)
    contentHeight: contentImplicitHeight
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    ScrollBar.horizontal: ScrollBar {
        height: 8
        policy: scroll.contentImplicitWidth > scroll.width ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }

    Item {
        id: holder
        width: scroll.contentWidth
        height: scroll.contentImplicitHeight
    }
}
