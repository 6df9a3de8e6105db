import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views
import Orvane.Keys

// The list of keyboard shortcuts, opened by Ctrl+/ or F1.
Dialog {
    id: sheet

    // Labels in the order of the shortcut actions (the first, "none", has none).
    function label(action) {
        switch (action) {
        case 1: return qsTr("Show keyboard shortcuts")
        case 2: return qsTr("New conversation")
        case 3: return qsTr("Go to conversation")
        case 4: return qsTr("Find in conversation")
        case 5: return qsTr("Stop the answer, or close the dialog")
        case 6: return qsTr("Copy the last answer")
        case 7: return qsTr("Previous conversation")
        case 8: return qsTr("Next conversation")
        case 9: return qsTr("Account")
        }
        return ""
    }

    objectName: "shortcutSheet"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(480, (parent ? parent.width : 480) - 32)
    modal: true
    focus: true
    padding: 24
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    // The title is what assistive technology announces; the sheet draws its own heading.
    title: qsTr("Keyboard shortcuts")
    DialogTitle { popup: sheet; title: sheet.title }
    header: null

    onOpened: closeButton.forceActiveFocus()

    Overlay.modal: Rectangle {
        color: OrvaneTheme.scheme.scrim
    }
    background: Rectangle {
        radius: 10
        color: OrvaneTheme.components.menuFill
        border.width: 1
        border.color: OrvaneTheme.tokens.hairline
    }

    contentItem: ColumnLayout {
        spacing: 12

        OrvaneText {
            Layout.fillWidth: true
            text: qsTr("Keyboard shortcuts")
            textStyle: "headlineSmall"
        }

        Repeater {
            objectName: "shortcutRows"
            model: KeyboardShortcuts.entries
            delegate: RowLayout {
                required property var modelData
                objectName: "shortcutRow"
                Layout.fillWidth: true
                spacing: 12
                OrvaneText {
                    Layout.fillWidth: true
                    // The style's line height adds room below the glyphs; one line sits level with its keys.
                    lineHeight: 1.0
                    text: sheet.label(modelData.action)
                    wrapMode: Text.WordWrap
                }
                Row {
                    spacing: 6
                    Repeater {
                        model: modelData.keys
                        delegate: Rectangle {
                            required property string modelData
                            width: keyText.implicitWidth + 12
                            height: keyText.implicitHeight + 6
                            radius: 4
                            color: OrvaneTheme.alpha(OrvaneTheme.tokens.ink, 0.06)
                            border.width: 1
                            border.color: OrvaneTheme.tokens.hairline
                            Text {
                                id: keyText
                                anchors.centerIn: parent
                                text: parent.modelData
                                textFormat: Text.PlainText
                                font.pixelSize: 12
                                font.family: "monospace"
                                color: OrvaneTheme.tokens.ink
                            }
                        }
                    }
                }
            }
        }

        OrvaneButton {
            id: closeButton
            objectName: "shortcutSheetClose"
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 4
            variant: "text"
            text: qsTr("Close")
            Accessible.name: text
            onClicked: sheet.close()
        }
    }
}
