import QtQuick
import Orvane.Theme

// The sidebar's top row: the mark and the product name, sized to the sidebar.
Item {
    id: header

    property string title: "Orvane"
    readonly property var _g: OrvaneTheme.sidebarGeometry(width > 0 ? width : 220, false)

    implicitWidth: 220
    implicitHeight: _g.headerHeight

    Row {
        anchors.verticalCenter: parent.verticalCenter
        x: header._g.leadingGap
        spacing: header._g.markToTitleGap

        OrvaneBrandMark {
            anchors.verticalCenter: parent.verticalCenter
            size: header._g.markSize
        }
        OrvaneText {
            anchors.verticalCenter: parent.verticalCenter
            width: header.width - header._g.leadingGap - header._g.markSize - header._g.markToTitleGap
            text: header.title
            textStyle: "titleLarge"
            font.pixelSize: header._g.titleSize
            font.weight: 800
            font.letterSpacing: -0.45
            wrapMode: Text.NoWrap
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
}
