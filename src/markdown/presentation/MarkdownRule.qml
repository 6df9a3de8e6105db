import QtQuick
import Orvane.Markdown
import Orvane.Theme

// A horizontal rule: one hairline with room above and below.
Item {
    implicitHeight: 9

    Rectangle {
        y: 4
        width: parent.width
        height: 1
        color: OrvaneTheme.tokens.hairline
    }
}
