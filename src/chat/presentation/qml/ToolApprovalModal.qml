import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views

// Asks whether the agent may run a tool. It is left only through one of its four
// decisions; "Always allow" is confirmed first, and a cancelled confirmation
// sends nothing.
GlassModalScaffold {
    id: modal

    property string toolName
    // The input as the dialog shows it, already formatted.
    property string inputText
    // Set when a sub-agent asks; empty otherwise.
    property string agentId
    signal decided(string decision, string persistAs)

    // Swallows clicks and wheel events so the page below stays out of reach.
    MouseArea {
        parent: modal
        z: -1
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => wheel.accepted = true
    }

    function _confirmAlways() {
        return OrvaneDialogs.showConfirmDialog(modal, qsTr("Always allow"), qsTr("Cancel"),
            qsTr("A rule will be saved so %1 runs without prompting in this tenant.").arg(modal.toolName),
            qsTr("Always allow this tool?")).then((result) => {
                if (result === true)
                    modal.decided("allow", "always")
            })
    }

    ColumnLayout {
        width: parent.width
        spacing: 0

        RowLayout {
            spacing: 8
            OrvaneIcon {
                name: "shield"
                size: 22
                color: OrvaneTheme.tokens.warning
            }
            OrvaneText {
                text: qsTr("Tool approval")
                font.pixelSize: 16
                font.weight: Font.Medium
            }
        }

        Text {
            objectName: "approvalToolName"
            Layout.topMargin: 16
            Layout.fillWidth: true
            text: modal.toolName
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            font.pixelSize: 22
            color: OrvaneTheme.tokens.ink
        }

        Text {
            objectName: "approvalAgent"
            Layout.topMargin: 4
            Layout.fillWidth: true
            visible: modal.agentId.length > 0
            text: qsTr("Sub-agent: ") + modal.agentId
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            font.pixelSize: 12
            color: OrvaneTheme.tokens.inkMuted
        }

        Rectangle {
            Layout.topMargin: 12
            Layout.fillWidth: true
            implicitHeight: inputBox.implicitHeight + 20
            radius: 8
            color: OrvaneTheme.tokens.surfaceRaised
            border.width: 1
            border.color: OrvaneTheme.tokens.hairline
            TextEdit {
                id: inputBox
                objectName: "approvalInput"
                x: 10
                y: 10
                width: parent.width - 20
                text: modal.inputText
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WrapAnywhere
                font.family: "monospace"
                font.pixelSize: 12
                color: OrvaneTheme.tokens.ink
                clip: true
                // At most eight lines.
                height: Math.min(implicitHeight, fontMetrics.lineSpacing * 8)
                FontMetrics {
                    id: fontMetrics
                    font: inputBox.font
                }
            }
        }

        OrvaneText {
            Layout.topMargin: 20
            text: qsTr("Allow this tool?")
        }

        Flow {
            Layout.topMargin: 12
            Layout.fillWidth: true
            spacing: 8
            OrvaneButton {
                objectName: "approvalDenyOnce"
                text: qsTr("Deny once")
                variant: "outlined"
                onClicked: modal.decided("deny", "once")
            }
            OrvaneButton {
                objectName: "approvalAllowOnce"
                variant: "filled"
                tint: OrvaneTheme.scheme.secondaryContainer
                tintForeground: OrvaneTheme.scheme.onSecondaryContainer
                text: qsTr("Allow once")
                onClicked: modal.decided("allow", "once")
            }
            OrvaneButton {
                objectName: "approvalAllowSession"
                variant: "filled"
                tint: OrvaneTheme.scheme.secondaryContainer
                tintForeground: OrvaneTheme.scheme.onSecondaryContainer
                text: qsTr("Allow for this conversation")
                onClicked: modal.decided("allow", "session")
            }
            OrvaneButton {
                objectName: "approvalAllowAlways"
                text: qsTr("Always allow")
                variant: "filled"
                onClicked: modal._confirmAlways()
            }
        }
    }
}
