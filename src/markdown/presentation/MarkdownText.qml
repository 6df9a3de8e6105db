import QtQuick
import Orvane.Markdown

// Rich text that the model wrote from parsed, escaped parts: selectable, with links
// that open only web and mail addresses.
TextEdit {
    id: text

    property string html
    property real fontSize: 14

    readOnly: true
    selectByMouse: true
    persistentSelection: false
    // Rich text: the model writes these spans itself from parsed, escaped parts.
    textFormat: TextEdit.RichText
    wrapMode: TextEdit.Wrap
    text: html
    font.pixelSize: fontSize
    selectionColor: Qt.rgba(0.21, 0.4, 0.84, 0.3)
    selectedTextColor: color

    onLinkActivated: (link) => MarkdownActions.openLink(link)

    FindMarks {
        objectName: "findMarks"
        document: text.textDocument
    }

    HoverHandler {
        cursorShape: text.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.IBeamCursor
    }
}
