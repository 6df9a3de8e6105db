import QtQuick
import Orvane.Theme

// A slot of fixed height that shows an error text (one line, elided) or stays empty.
Item {
    id: box

    // Bind to the observable error value; empty or undefined shows nothing.
    property var text
    property real fixedHeight: 20
    property string textStyle: "bodySmall"
    property color color: OrvaneTheme.tokens.danger

    implicitHeight: fixedHeight
    implicitWidth: 200

    OrvaneText {
        anchors.fill: parent
        verticalAlignment: Text.AlignVCenter
        visible: text.length > 0
        text: box.text ? String(box.text) : ""
        textStyle: box.textStyle
        color: box.color
        wrapMode: Text.NoWrap
        maximumLineCount: 1
        elide: Text.ElideRight
    }
}
