import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views
import Orvane.Keys

// Find in the open conversation: the query, "3 of 12", previous and next, and
// "Search older messages" when nothing loaded matches. Enter goes to the next
// (older) match, Shift+Enter back, Escape closes; closing clears the query, and
// with it every highlight.
Rectangle {
    id: bar

    // The conversation's rows.
    property var model: null
    // The text of the answer that streams now (ChatController.streamingAnswer).
    property var liveText: null
    property bool loadingOlder: false
    readonly property alias finder: finder
    readonly property bool active: visible
    signal loadOlderRequested()

    function open() {
        visible = true
        field.field.selectAll()
        field.field.forceActiveFocus()
    }
    function close() {
        field.text = ""
        visible = false
    }

    objectName: "findBar"
    visible: false
    implicitHeight: row.implicitHeight + 12
    color: OrvaneTheme.components.dialogFill
    Accessible.role: Accessible.ToolBar
    Accessible.name: qsTr("Find in conversation")

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: OrvaneTheme.tokens.hairline
    }

    ConversationFinder {
        id: finder
        model: bar.visible ? bar.model : null
        liveText: bar.visible ? bar.liveText : null
        query: bar.visible ? field.text : ""
        loadingOlder: bar.loadingOlder
        onLoadOlderRequested: bar.loadOlderRequested()
    }

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 8

        OrvaneTextField {
            id: field
            objectName: "findField"
            Layout.fillWidth: true
            Layout.maximumWidth: 420
            placeholderText: qsTr("Find in conversation")
            field.Accessible.name: qsTr("Find in conversation")
            field.Keys.onReturnPressed: (event) => bar._step(event)
            field.Keys.onEnterPressed: (event) => bar._step(event)
            field.Keys.onEscapePressed: (event) => {
                bar.close()
                event.accepted = true
            }
        }

        OrvaneText {
            objectName: "findCount"
            visible: text.length > 0
            text: finder.searchingOlder ? qsTr("Searching older messages…")
                : finder.count > 0 ? qsTr("%1 of %2").arg(finder.current).arg(finder.count)
                : field.text.trim().length > 0 && !finder.offerOlder ? qsTr("No matches") : ""
            color: OrvaneTheme.tokens.inkMuted
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        OrvaneButton {
            objectName: "findOlder"
            visible: finder.offerOlder
            variant: "text"
            text: qsTr("Search older messages")
            Accessible.name: text
            onClicked: finder.searchOlder()
        }

        OrvaneToolbarIconAction {
            objectName: "findPrevious"
            iconName: "chevron_up"
            tooltip: qsTr("Older match")
            enabled: finder.count > 0
            onClicked: finder.next()
        }
        OrvaneToolbarIconAction {
            objectName: "findNext"
            iconName: "chevron_down"
            tooltip: qsTr("Newer match")
            enabled: finder.count > 0
            onClicked: finder.previous()
        }
        OrvaneToolbarIconAction {
            objectName: "findClose"
            iconName: "close"
            tooltip: qsTr("Close find")
            onClicked: bar.close()
        }
    }

    function _step(event) {
        if (event.modifiers & Qt.ShiftModifier)
            finder.previous()
        else
            finder.next()
        event.accepted = true
    }
}
