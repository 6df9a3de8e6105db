import QtQuick
import Orvane.Theme

// What a running tool is doing, in at most two lines: the kind's prefix and the
// text taken from the call's input (worked out by the model as { kind, text }).
Text {
    id: line

    property var doing

    readonly property string prefix: !doing ? ""
        : doing.kind === "search" ? qsTr("Searching: ")
        : doing.kind === "fetch" ? qsTr("Fetching: ")
        : doing.kind === "read" ? qsTr("Reading: ")
        : doing.kind === "edit" ? qsTr("Editing: ")
        : doing.kind === "bash" ? qsTr("Running: ")
        : doing.kind === "grep" ? qsTr("Grepping: ")
        : doing.kind === "glob" ? qsTr("Globbing: ") : ""

    objectName: "toolDoingLine"
    visible: !!doing
    topPadding: 2
    text: doing ? prefix + doing.text : ""
    textFormat: Text.PlainText
    font.pixelSize: 11
    lineHeight: 1.3
    lineHeightMode: Text.ProportionalHeight
    wrapMode: Text.Wrap
    maximumLineCount: 2
    elide: Text.ElideRight
    opacity: 0.75
}
