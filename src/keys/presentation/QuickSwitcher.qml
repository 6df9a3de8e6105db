import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views
import Orvane.Sessions
import Orvane.Keys

// Jump to a loaded conversation by typing part of its title. The rows come ranked
// from the switcher model; Up and Down move, Enter opens, Escape closes.
Dialog {
    id: switcher

    signal openConversation(string sessionId)

    readonly property alias results: results
    readonly property alias list: list

    function openCurrent() {
        const id = results.sessionIdAt(list.currentIndex)
        if (id.length === 0)
            return
        close()
        openConversation(id)
    }

    objectName: "quickSwitcher"
    parent: Overlay.overlay
    x: Math.round((parent ? parent.width - width : 0) / 2)
    y: Math.round((parent ? parent.height : 600) * 0.12)
    width: Math.min(560, (parent ? parent.width : 560) - 32)
    height: Math.min(440, (parent ? parent.height : 440) * 0.7)
    modal: true
    focus: true
    padding: 12
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    // The title is what assistive technology announces; the sheet draws its own heading.
    title: qsTr("Go to conversation")
    DialogTitle { popup: switcher; title: switcher.title }
    header: null

    onAboutToShow: {
        field.text = ""
        list.currentIndex = 0
    }
    onOpened: field.field.forceActiveFocus()

    Overlay.modal: Rectangle {
        color: OrvaneTheme.scheme.scrim
    }
    background: Rectangle {
        radius: 10
        color: OrvaneTheme.components.menuFill
        border.width: 1
        border.color: OrvaneTheme.tokens.hairline
    }

    QuickSwitcherModel {
        id: results
        source: SessionsController.items
        query: field.text
        untitledText: qsTr("(untitled)")
        wechatTitle: qsTr("WeChat Channel")
        onQueryChanged: list.currentIndex = 0
    }

    contentItem: ColumnLayout {
        spacing: 8

        OrvaneTextField {
            id: field
            objectName: "quickSwitcherField"
            Layout.fillWidth: true
            placeholderText: qsTr("Type a conversation title")
            field.Accessible.name: qsTr("Conversation title")
            field.Keys.onUpPressed: list.currentIndex = Math.max(0, list.currentIndex - 1)
            field.Keys.onDownPressed: list.currentIndex = Math.min(list.count - 1, list.currentIndex + 1)
            onAccepted: switcher.openCurrent()
        }

        ListView {
            id: list
            objectName: "quickSwitcherList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: results
            currentIndex: 0
            keyNavigationEnabled: false
            highlightMoveDuration: 0
            Accessible.role: Accessible.List
            Accessible.name: qsTr("Matching conversations")

            delegate: ItemDelegate {
                id: rowItem
                required property int index
                required property string sessionId
                required property string title
                required property bool pinned

                width: ListView.view.width
                height: 40
                highlighted: ListView.isCurrentItem
                focusPolicy: Qt.NoFocus
                Accessible.role: Accessible.ListItem
                Accessible.name: title
                onClicked: {
                    list.currentIndex = index
                    switcher.openCurrent()
                }
                background: Rectangle {
                    radius: 6
                    color: rowItem.highlighted ? OrvaneTheme.alpha(OrvaneTheme.scheme.primary, 0.16)
                         : rowItem.hovered ? OrvaneTheme.alpha(OrvaneTheme.tokens.ink, 0.05) : "transparent"
                }
                contentItem: RowLayout {
                    spacing: 8
                    OrvaneIcon {
                        name: "pin"
                        size: 14
                        visible: rowItem.pinned
                        color: OrvaneTheme.tokens.inkMuted
                    }
                    Text {
                        objectName: "quickSwitcherTitle"
                        Layout.fillWidth: true
                        text: rowItem.title
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                        font.pixelSize: 14
                        color: OrvaneTheme.tokens.ink
                    }
                }
            }

            OrvaneText {
                anchors.centerIn: parent
                visible: list.count === 0
                text: qsTr("No matching conversations")
                color: OrvaneTheme.tokens.inkMuted
            }
        }
    }
}
