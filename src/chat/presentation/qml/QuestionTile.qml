import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Chat

// One question of the question dialog: chips for its options, or a text field.
ColumnLayout {
    id: tile

    // { question, header, multiSelect, options } as QuestionAnswers shows it.
    required property var entry
    required property QuestionAnswers answers

    spacing: 0

    Text {
        visible: tile.entry.header.length > 0
        Layout.fillWidth: true
        text: tile.entry.header
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.weight: Font.Medium
        color: OrvaneTheme.tokens.inkMuted
    }
    Text {
        Layout.fillWidth: true
        text: tile.entry.question
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 14
        font.weight: Font.Medium
        color: OrvaneTheme.tokens.ink
    }

    Flow {
        Layout.topMargin: 8
        Layout.fillWidth: true
        visible: tile.entry.options.length > 0
        spacing: 8
        Repeater {
            model: tile.entry.options
            delegate: Button {
                id: chip
                required property var modelData
                objectName: "q-chip-" + tile.entry.question + "-" + modelData.label
                text: modelData.label
                // Follows the answers; the revision re-runs it on every change.
                readonly property bool chosen: revision.value >= 0
                                               && tile.answers.isSelected(tile.entry.question, modelData.label)
                flat: !chosen
                highlighted: chosen
                ToolTip.visible: hovered && modelData.description.length > 0
                ToolTip.delay: 500
                ToolTip.text: modelData.description
                onClicked: {
                    tile.answers._onToggle(tile.entry.question, modelData.label, !chip.chosen)
                }
            }
        }
    }

    TextField {
        objectName: "q-text-" + tile.entry.question
        Layout.topMargin: 8
        Layout.fillWidth: true
        visible: tile.entry.options.length === 0
        placeholderText: qsTr("Type your answer")
        onTextChanged: tile.answers.setFreeText(tile.entry.question, text)
    }

    // Bumped on every change of the answers, so bindings that read them re-run.
    QtObject {
        id: revision
        property int value: 0
    }
    Connections {
        target: tile.answers
        function onChanged() { revision.value++ }
    }
}
