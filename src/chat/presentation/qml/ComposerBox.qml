import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Chat

// The message field with the attach, send and stop buttons, one pending image,
// the edit banner and the "/" menu. It sends nothing itself: sendRequested hands
// the pending image (or null) to the page, which decides. Enter sends,
// Shift+Enter breaks the line; while an input method composes, Enter is its own.
Item {
    id: composer

    property alias text: field.text
    property bool isStreaming: false
    property bool editing: false
    property string editingText
    // { mime, dataBase64 } or null; at most one.
    property var pendingAttachment: null
    property string pendingName
    property bool dragHovering: false
    readonly property bool fieldFocused: field.activeFocus
    signal sendRequested(var image)
    signal stopRequested()
    signal cancelEditRequested()

    readonly property alias field: field
    readonly property alias slash: slash
    readonly property alias support: support

    function moveCaretToEnd() {
        field.cursorPosition = field.length
        field.forceActiveFocus()
    }

    function _emitSend() {
        const image = composer.pendingAttachment
        composer.sendRequested(image)
        // Cleared even when the page decides not to send.
        if (image !== null)
            _clearPending()
    }

    function _clearPending() {
        composer.pendingAttachment = null
        composer.pendingName = ""
    }

    function _setPending(attachment, name) {
        composer.pendingAttachment = attachment
        composer.pendingName = name
        field.forceActiveFocus()
    }

    // The first file that is an image and decodes becomes the attachment, off the UI thread.
    function _ingestDroppedFiles(urls) {
        support.ingestDropped(urls)
    }

    function _pickImage() {
        if (composer.isStreaming)
            return
        support.requestPhotoConsent()
    }

    // Seen before the field: the menu's keys first, then Enter.
    function _handleKey(event) {
        if (event.isAutoRepeat)
            return
        const enter = event.key === Qt.Key_Return || event.key === Qt.Key_Enter
        if (slash.open) {
            switch (event.key) {
            case Qt.Key_Down: slash.moveSelectionDown(); event.accepted = true; return
            case Qt.Key_Up: slash.moveSelectionUp(); event.accepted = true; return
            case Qt.Key_Tab: slash.insertSelected(); event.accepted = true; return
            case Qt.Key_Escape: slash.dismiss(); event.accepted = true; return
            }
            if (enter) {
                slash.insertSelected()
                event.accepted = true
                return
            }
        }
        if (!enter)
            return
        if (!(event.modifiers & Qt.ShiftModifier)) {
            // The input method owns Enter while it composes.
            if (field.inputMethodComposing)
                return
            composer._emitSend()
            event.accepted = true
            return
        }
        const start = Math.min(field.selectionStart, field.selectionEnd)
        const end = Math.max(field.selectionStart, field.selectionEnd)
        const valid = start >= 0 && end <= field.length
        const at = valid ? start : field.length
        if (valid && end > start)
            field.remove(start, end)
        field.insert(at, "\n")
        field.deselect()
        field.cursorPosition = at + 1
        event.accepted = true
    }

    implicitHeight: box.implicitHeight + 16

    SlashAutocompleteController {
        id: slash
        onApplyText: (text, caret) => {
            field.text = text
            field.cursorPosition = caret
        }
    }

    ComposerSupport {
        id: support
        onPhotoConsentAnswered: (allowed) => {
            if (allowed)
                picker.open()
        }
        onPendingReady: (attachment, name) => composer._setPending(attachment, name)
    }

    FileDialog {
        id: picker
        title: qsTr("Attach image")
        nameFilters: [qsTr("Images") + " (*.png *.jpg *.jpeg *.gif *.webp *.bmp *.tif *.tiff)"]
        onAccepted: support.ingestPicked(selectedFile)
    }

    Rectangle {
        id: box
        objectName: "composerBox"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        y: 8
        implicitHeight: column.implicitHeight + 16
        radius: 14
        color: OrvaneTheme.scheme.surface
        border.width: composer.dragHovering ? 1.8 : field.activeFocus ? 1.6 : 1.2
        border.color: composer.dragHovering || field.activeFocus ? OrvaneTheme.scheme.primary : OrvaneTheme.tokens.hairline
        Behavior on border.width { NumberAnimation { duration: 120 } }
        Behavior on border.color { ColorAnimation { duration: 120 } }

        DropArea {
            objectName: "composerDropArea"
            anchors.fill: parent
            onEntered: (drag) => {
                composer.dragHovering = true
                drag.accept(Qt.CopyAction)
            }
            onExited: composer.dragHovering = false
            onDropped: (drop) => {
                composer.dragHovering = false
                if (drop.hasUrls)
                    composer._ingestDroppedFiles(drop.urls)
                drop.accept(Qt.CopyAction)
            }
        }

        ColumnLayout {
            id: column
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 8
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
                        Text {
                            Layout.fillWidth: true
                            visible: composer.editingText.trim().length > 0
                            text: composer.editingText.trim()
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            color: OrvaneTheme.scheme.tertiary
                            maximumLineCount: 1
                            wrapMode: Text.NoWrap
                            elide: Text.ElideRight
                        }
                    }
                    ComposerSquareButton {
                        objectName: "composer-edit-cancel"
                        tooltip: qsTr("Cancel")
                        iconName: "close"
                        iconColor: OrvaneTheme.scheme.primary
                        borderColor: OrvaneTheme.scheme.primary
                        fillColor: OrvaneTheme.alpha(OrvaneTheme.scheme.primary, 0.10)
                        onActivated: composer.cancelEditRequested()
                    }
                }
            }

            // Attachment chip.
            Item {
                Layout.fillWidth: true
                visible: composer.pendingName.length > 0
                implicitHeight: visible ? chip.height + 8 : 0
                Rectangle {
                    id: chip
                    objectName: "composerAttachmentChip"
                    height: 30
                    width: Math.min(parent.width, chipRow.implicitWidth + 16)
                    radius: 8
                    color: OrvaneTheme.alpha(OrvaneTheme.tokens.ink, 0.06)
                    border.width: 1
                    border.color: OrvaneTheme.tokens.hairline
                    Row {
                        id: chipRow
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        OrvaneIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "image"
                            size: 16
                            color: OrvaneTheme.tokens.inkMuted
                        }
                        Text {
                            objectName: "composerAttachmentName"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, chip.parent.width - 70)
                            text: composer.pendingName
                            textFormat: Text.PlainText
                            elide: Text.ElideMiddle
                            font.pixelSize: 13
                            color: OrvaneTheme.tokens.ink
                        }
                        AbstractButton {
                            id: chipDelete
                            objectName: "composerAttachmentDelete"
                            anchors.verticalCenter: parent.verticalCenter
                            implicitWidth: 20
                            implicitHeight: 20
                            focusPolicy: Qt.NoFocus
                            Accessible.name: qsTr("Remove")
                            contentItem: OrvaneIcon {
                                name: "close"
                                size: 14
                                color: OrvaneTheme.tokens.inkMuted
                            }
                            onClicked: composer._clearPending()
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                ComposerSquareButton {
                    objectName: "composerAttach"
                    Layout.alignment: Qt.AlignBottom
                    tooltip: qsTr("Attach image")
                    iconName: "image"
                    iconColor: OrvaneTheme.tokens.inkMuted
                    opacity: composer.isStreaming ? 0.4 : 1
                    active: !composer.isStreaming
                    onActivated: composer._pickImage()
                }

                ScrollView {
                    id: scroller
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignBottom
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
                        font.pixelSize: 16
                        color: OrvaneTheme.tokens.ink
                        selectionColor: OrvaneTheme.alpha(OrvaneTheme.scheme.primary, 0.35)
                        cursorDelegate: Rectangle {
                            width: 1.5
                            color: OrvaneTheme.scheme.primary
                            visible: field.activeFocus && field.cursorVisible
                        }
                        padding: 0
                        topPadding: 4
                        bottomPadding: 4
                        background: null
                        selectByMouse: true

                        Keys.onPressed: (event) => composer._handleKey(event)
                        onTextChanged: {
                            slash.locale = ChatActions.interfaceLanguage()
                            slash.onTextChanged(field.text, field.cursorPosition)
                        }
                    }
                }

                ComposerSquareButton {
                    id: sendButton
                    objectName: composer.isStreaming ? "composerStop" : "composerSend"
                    Layout.alignment: Qt.AlignBottom
                    tooltip: composer.isStreaming ? qsTr("Cancel") : qsTr("Send")
                    iconName: composer.isStreaming ? "stop" : "arrow_upward"
                    onActivated: composer.isStreaming ? composer.stopRequested() : composer._emitSend()
                }
            }
        }
    }

    // Opens above the field, as wide as the field allows up to 420 px.
    SlashCommandMenu {
        id: menu
        objectName: "slashMenu"
        z: 10
        x: box.x + column.x + scroller.x
        y: box.y + column.y + scroller.parent.y + scroller.y - height - 8
        width: Math.min(420, (composer.Window.window ? composer.Window.window.width : composer.width) - 24)
        height: implicitHeight
        matches: slash.matches
        selectedIndex: slash.selectedIndex
        onSelected: (id) => slash.select(id)
    }
}
