import QtQuick
import QtQuick.Controls
import Orvane.Theme
import Orvane.Chat

// One question of the question dialog: chips for its options, or a text field.
Column {
    id: tile

    // { question, header, multiSelect, options } as QuestionAnswers shows it.
    required property var entry
    required property QuestionAnswers answers

    spacing: 0

    Text {
        visible: tile.entry.header.length > 0
        width: tile.width
        text: tile.entry.header
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.weight: Font.Medium
        color: OrvaneTheme.tokens.inkMuted
    }
    Text {
        width: tile.width
        text: tile.entry.question
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 14
        font.weight: Font.Medium
        color: OrvaneTheme.tokens.ink
    }

    Item {
        width: 1
        height: 8
    }

    Flow {
        width: tile.width
        visible: tile.entry.options.length > 0
        spacing: 8
        Repeater {
            model: tile.entry.options
            delegate: OrvaneButton {
                id: chip
                required property var modelData
                objectName: "q-chip-" + tile.entry.question + "-" + modelData.label
                text: modelData.label
                // Follows the answers; the revision re-runs it on every change.
                readonly property bool chosen: revision.value >= 0
                                               && tile.answers.isSelected(tile.entry.question, modelData.label)
                variant: chosen ? "filled" : "outlined"
                tint: chosen ? OrvaneTheme.scheme.secondaryContainer : "transparent"
                tintForeground: OrvaneTheme.scheme.onSecondaryContainer
                iconName: chosen ? "check" : ""
                OrvaneToolTip {
                    visible: chip.hovered && chip.modelData.description.length > 0
                    delay: 500
                    text: chip.modelData.description
                }
                onClicked: {
                    tile.answers._onToggle(tile.entry.question, modelData.label, !chip.chosen)
                }
            }
        }
    }

    TextField {
        id: freeText
        objectName: "q-text-" + tile.entry.question
        width: tile.width
        // Dense and outlined.
        topPadding: 8
        bottomPadding: 8
        leftPadding: 10
        rightPadding: 10
        topInset: 0
        bottomInset: 0
        color: OrvaneTheme.tokens.ink
        background: Rectangle {
            radius: 8
            color: "transparent"
            border.width: freeText.activeFocus ? 1.6 : 1
            border.color: freeText.activeFocus ? OrvaneTheme.scheme.primary : OrvaneTheme.tokens.hairline
        }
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
