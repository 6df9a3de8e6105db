import QtQuick
import Orvane.Markdown

// A heading: larger and heavier than the body, with a little room above.
Item {
    id: heading

    property string html
    property int level: 1
    property color color
    property real baseSize: 14

    implicitHeight: label.implicitHeight + 6

    MarkdownText {
        id: label
        y: 4
        width: heading.width
        html: heading.html
        color: heading.color
        fontSize: heading.level === 1 ? heading.baseSize * 1.5
                : heading.level === 2 ? heading.baseSize * 1.3
                : heading.level === 3 ? heading.baseSize * 1.15 : heading.baseSize
        font.weight: heading.level <= 2 ? 800 : 700
    }
}
