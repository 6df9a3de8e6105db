import QtQuick
import Orvane.Markdown

// Text shown exactly as it came (raw HTML of an answer among it), selectable.
TextEdit {
    id: plain
    readOnly: true
    selectByMouse: true
    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    selectionColor: Qt.rgba(0.21, 0.4, 0.84, 0.3)
    selectedTextColor: color

    FindMarks {
        objectName: "findMarks"
        document: plain.textDocument
    }
}
