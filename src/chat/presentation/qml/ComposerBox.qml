import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme

// The message field with its send and stop button and the edit banner. Enter
// sends, Shift+Enter breaks the line; while an input method composes, Enter is
// the input method's.
Item {
    id: composer

    property alias text: field.text
    property bool isStreaming: false
    property bool editing: false
    property string editingText
    signal sendRequested()
    signal stopRequested()
    signal cancelEditRequested()

    readonly property alias field: field

    function moveCaretToEnd() {
        field.cursorPosition = field.length
        field.forceActiveFocus()
    }

    implicitHeight: column.implicitHeight + 16

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        y: 8
        spacing: 0

        // Edit banner.
        Item {
            id: editBanner
            objectName: "composerEditBanner"
            Layout.fillWidth: true
            clip: true
            implicitHeight: composer.editing ? bannerRow.implicitHeight + 8 : 0
            Behavior on implicitHeight {
                NumberAnimation { duration: 120; easing.type: Easing.OutCubic }
            }

            RowLayout {
                id: bannerRow
                width: parent.width
                spacing: 8
                Rectangle {
                    Layout.preferredWidth: 3
                    Layout.preferredHeight: 38
                    radius: 1.5
                    color: OrvaneTheme.scheme.primary
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Row {
                        spacing: 6
                        OrvaneIcon {
                            name: "edit"
                            size: 13
                            color: OrvaneTheme.scheme.primary
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        OrvaneText {
                            text: qsTr("Editing message")
                            font.pixelSize: 12
                            font.weight: Font.Medium
                        }
                    }
                    OrvaneText {
                        Layout.fillWidth: true
                        visible: composer.editingText.trim().length > 0
                        text: composer.editingText.trim()
                        font.pixelSize: 12
                        color: OrvaneTheme.tokens.subtle
                        maximumLineCount: 1
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                    }
                }
                AbstractButton {
                    id: cancelEdit
                    objectName: "composer-edit-cancel"
                    implicitWidth: 30
                    implicitHeight: 30
                    Accessible.name: qsTr("Cancel")
                    background: Rectangle {
                        radius: 6
                        color: OrvaneTheme.alpha(OrvaneTheme.scheme.primary, 0.10)
                        border.width: 1
                        border.color: OrvaneTheme.scheme.primary
                    }
                    contentItem: Item {
                        OrvaneIcon {
                            anchors.centerIn: parent
                            name: "close"
                            size: 16
                            color: OrvaneTheme.scheme.primary
                        }
                    }
                    OrvaneToolTip {
                        visible: cancelEdit.hovered
                        delay: 500
                        text: qsTr("Cancel")
                    }
                    onClicked: composer.cancelEditRequested()
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            ScrollView {
                id: scroller
                Layout.fillWidth: true
                readonly property real lineHeight: fontMetrics.height
                Layout.preferredHeight: Math.min(Math.max(field.contentHeight, 2 * lineHeight), 6 * lineHeight)
                        + field.topPadding + field.bottomPadding

                FontMetrics {
                    id: fontMetrics
                    font: field.font
                }

                TextArea {
                    id: field
                    objectName: "composerField"
                    focus: true
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    placeholderText: qsTr("Message Orvane")
                    placeholderTextColor: OrvaneTheme.alpha(OrvaneTheme.tokens.ink, 0.45)
                    font.pixelSize: 15
                    color: OrvaneTheme.tokens.ink
                    padding: 0
                    topPadding: 4
                    bottomPadding: 4
                    background: null
                    selectByMouse: true

                    Keys.onPressed: (event) => {
                        if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
                            return
                        // The input method owns Enter while it composes.
                        if (field.inputMethodComposing)
                            return
                        if (event.modifiers & Qt.ShiftModifier) {
                            const at = field.selectionStart
                            field.remove(field.selectionStart, field.selectionEnd)
                            field.insert(at, "\n")
                            field.cursorPosition = at + 1
                        } else {
                            composer.sendRequested()
                        }
                        event.accepted = true
                    }
                }
            }

            AbstractButton {
                id: sendButton
                objectName: composer.isStreaming ? "composerStop" : "composerSend"
                Layout.alignment: Qt.AlignBottom
                implicitWidth: 36
                implicitHeight: 36
                Accessible.name: composer.isStreaming ? qsTr("Cancel") : qsTr("Send")
                background: Rectangle {
                    radius: 18
                    color: sendButton.hovered ? OrvaneTheme.alpha(OrvaneTheme.tokens.ink, 0.08) : "transparent"
                }
                contentItem: Item {
                    OrvaneIcon {
                        anchors.centerIn: parent
                        name: composer.isStreaming ? "stop" : "arrow_upward"
                        size: 22
                        color: OrvaneTheme.tokens.ink
                    }
                }
                OrvaneToolTip {
                    visible: sendButton.hovered
                    delay: 500
                    text: composer.isStreaming ? qsTr("Cancel") : qsTr("Send")
                }
                onClicked: composer.isStreaming ? composer.stopRequested() : composer.sendRequested()
            }
        }
    }
}
