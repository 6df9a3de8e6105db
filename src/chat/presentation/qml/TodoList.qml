import QtQuick
import QtQuick.Controls
import Orvane.Theme
import Orvane.Views

// The agent's to-do list: a mark per entry (done, running, open) and its text.
Item {
    id: todos

    // A list model with the roles content, status and activeForm.
    property var model

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: OrvaneTheme.tokens.hairline
    }

    OrvaneText {
        anchors.centerIn: parent
        visible: list.count === 0
        color: OrvaneTheme.tokens.inkMuted
        text: qsTr("No active todos")
    }

    ListView {
        id: list
        anchors.fill: parent
        anchors.margins: 12
        clip: true
        spacing: 8
        model: todos.model
        ScrollBar.vertical: ScrollBar { }

        delegate: Item {
            id: entry
            required property var content
            required property var status
            required property var activeForm

            readonly property string _status: typeof status === "string" ? status : ""
            readonly property bool _done: _status === "completed"
            readonly property bool _running: _status === "in_progress"
            readonly property string _text: _running && typeof activeForm === "string" && activeForm.length > 0
                ? activeForm : (typeof content === "string" ? content : "")

            width: ListView.view.width
            implicitHeight: Math.max(18, label.implicitHeight)

            FontMetrics {
                id: metrics
                font: label.font
            }
            Item {
                id: mark
                width: 18
                height: 18
                // Centred on the middle of the first line's lower-case letters, which is
                // where the eye puts a line's centre, not on its line box.
                y: Math.max(0, Math.round(label.baselineOffset - metrics.xHeight / 2 - height / 2))
                Rectangle {
                    anchors.fill: parent
                    visible: entry._done
                    radius: 9
                    color: OrvaneTheme.tokens.success
                    OrvaneIcon {
                        anchors.centerIn: parent
                        name: "check"
                        size: 13
                        color: "white"
                    }
                }
                SpinnerArc {
                    anchors.centerIn: parent
                    visible: entry._running
                    width: 16
                    height: 16
                    stroke: 2
                    color: OrvaneTheme.scheme.primary
                }
                OrvaneIcon {
                    anchors.centerIn: parent
                    visible: !entry._done && !entry._running
                    name: "radio_unchecked"
                    size: 18
                    color: OrvaneTheme.tokens.inkMuted
                }
            }
            OrvaneText {
                id: label
                x: mark.width + 12
                width: parent.width - x
                text: entry._text
                font.strikeout: entry._done
                color: entry._done ? OrvaneTheme.components.buttonDisabledText : OrvaneTheme.tokens.ink
            }
        }
    }
}
