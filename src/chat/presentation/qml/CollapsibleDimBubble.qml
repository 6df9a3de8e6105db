import QtQuick
import Orvane.Theme
import Orvane.Markdown

// A dimmed fold for reasoning and verification: a header that opens and closes
// it, the text when open, and the cancelled note.
Item {
    id: fold

    property string headerText
    property bool expanded: false
    property bool hasBody: true
    property string bodyText
    property bool flexibleHeader: false
    property int headerElide: Text.ElideNone
    property bool cancelled: false
    signal toggled()

    readonly property color dim: OrvaneTheme.alpha(OrvaneTheme.tokens.ink, 0.6)
    readonly property real _maxWidth: Math.max(0, (width - 32) * 0.78)

    implicitHeight: box.height + 8

    Rectangle {
        id: box
        x: 16
        y: 4
        width: Math.min(fold._maxWidth, Math.max(header.implicitWidth, fold.expanded && fold.hasBody ? fold._maxWidth : 0))
        height: column.implicitHeight
        radius: 10
        color: OrvaneTheme.alpha(OrvaneTheme.scheme.surface, 0.5)
        border.width: 1
        border.color: OrvaneTheme.tokens.hairline

        Column {
            id: column
            width: parent.width

            FoldHeader {
                id: header
                objectName: "dimFoldHeader"
                maxWidth: fold._maxWidth
                label: fold.headerText
                labelPixelSize: OrvaneTheme.textStyle("bodySmall").pixelSize
                labelColor: fold.dim
                expanded: fold.expanded
                horizontalInset: 12
                verticalInset: 8
                flexibleLabel: fold.flexibleHeader
                labelElide: fold.headerElide
                leadingMark: Component {
                    OrvaneIcon {
                        name: fold.expanded ? "chevron_up" : "chevron_down"
                        size: 16
                        color: fold.dim
                    }
                }
                onClicked: fold.toggled()
            }
            TextEdit {
                id: body
                objectName: "dimFoldBody"
                visible: fold.expanded && fold.hasBody
                x: 12
                width: parent.width - 24
                bottomPadding: 10
                text: visible ? fold.bodyText : ""
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font.italic: true
                font.pixelSize: OrvaneTheme.textStyle("bodySmall").pixelSize
                color: fold.dim
                selectionColor: OrvaneTheme.alpha(OrvaneTheme.scheme.primary, 0.35)
                selectedTextColor: color

                FindMarks {
                    objectName: "findMarks"
                    document: body.textDocument
                }
            }
            Text {
                visible: fold.cancelled
                x: 12
                width: parent.width - 24
                bottomPadding: 8
                text: qsTr("Cancelled")
                textFormat: Text.PlainText
                font.pixelSize: 10
                font.italic: true
                color: OrvaneTheme.tokens.inkMuted
            }
        }
    }
}
