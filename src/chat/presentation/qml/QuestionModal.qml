import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Chat
import Orvane.Views

// Questions from the agent. It is left only through Submit (enabled once every
// question has an answer) or Skip, which answers nothing.
GlassModalScaffold {
    id: modal

    property var questions: []
    // answers: [question, answer] pairs in question order.
    signal submitted(var answers)
    signal skipped()

    // Lives as long as the dialog; the panel's content takes only items.
    readonly property QuestionAnswers answers: QuestionAnswers {
        unlabeled: qsTr("(unlabeled)")
        questions: modal.questions
    }

    maximumHeight: 600

    MouseArea {
        parent: modal
        z: -1
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => wheel.accepted = true
    }

    function _submit() {
        modal.submitted(modal.answers.submitPairs())
    }

    ColumnLayout {
        width: parent.width
        height: Math.min(implicitHeight, 600 - 40)
        spacing: 0

        OrvaneText {
            text: qsTr("A few questions")
            font.pixelSize: 22
        }

        ScrollView {
            id: scroller
            Layout.topMargin: 12
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: tiles.implicitHeight
            contentWidth: availableWidth
            clip: true
            Column {
                id: tiles
                width: scroller.availableWidth
                spacing: 16
                Repeater {
                    model: modal.answers.shown
                    delegate: QuestionTile {
                        required property var modelData
                        width: tiles.width
                        entry: modelData
                        answers: modal.answers
                    }
                }
            }
        }

        RowLayout {
            Layout.topMargin: 16
            Layout.fillWidth: true
            spacing: 8
            Item { Layout.fillWidth: true }
            OrvaneButton {
                objectName: "questionSkip"
                text: qsTr("Skip")
                variant: "text"
                onClicked: modal.skipped()
            }
            OrvaneButton {
                objectName: "questionSubmit"
                text: qsTr("Submit")
                variant: "filled"
                enabled: modal.answers.allAnswered
                onClicked: modal._submit()
            }
        }
    }
}
