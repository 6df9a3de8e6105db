import QtQuick
import QtQuick.Controls
import Orvane.Theme

// The "/" commands that match the word under the caret, above the message field.
// Rows come from the composer's SlashAutocompleteController.
Rectangle {
    id: menu

    property var matches: []
    property int selectedIndex: 0
    signal selected(string id)

    visible: matches.length > 0
    radius: 10
    color: OrvaneTheme.scheme.surface
    border.width: 1
    border.color: OrvaneTheme.tokens.hairline
    implicitHeight: Math.min(240, rows.contentHeight + 8)

    // A raised card: a soft shadow under it.
    Rectangle {
        z: -1
        anchors.fill: parent
        anchors.topMargin: 3
        anchors.leftMargin: -1
        anchors.rightMargin: -1
        anchors.bottomMargin: -5
        radius: 12
        color: OrvaneTheme.alpha(OrvaneTheme.scheme.shadow, 0.18)
    }

    ListView {
        id: rows
        objectName: "slashRows"
        anchors.fill: parent
        anchors.margins: 4
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: menu.matches
        currentIndex: menu.selectedIndex
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        delegate: AbstractButton {
            id: row
            objectName: "slashRow-" + modelData.id
            required property var modelData
            required property int index
            readonly property bool isSelected: index === menu.selectedIndex
            width: ListView.view.width
            implicitHeight: 38
            focusPolicy: Qt.NoFocus
            background: Rectangle {
                radius: 8
                color: row.isSelected ? OrvaneTheme.scheme.secondaryContainer
                                      : row.hovered ? OrvaneTheme.alpha(OrvaneTheme.tokens.ink, 0.05) : "transparent"
            }
            contentItem: Row {
                leftPadding: 10
                rightPadding: 10
                spacing: 12
                Text {
                    id: name
                    anchors.verticalCenter: parent.verticalCenter
                    text: "/" + row.modelData.name
                    textFormat: Text.PlainText
                    font.family: "monospace"
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: row.isSelected ? OrvaneTheme.scheme.onSecondaryContainer : OrvaneTheme.tokens.ink
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(0, row.width - name.width - 32)
                    text: row.modelData.description
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: row.isSelected ? OrvaneTheme.alpha(OrvaneTheme.scheme.onSecondaryContainer, 0.78)
                                          : OrvaneTheme.tokens.inkMuted
                }
            }
            onClicked: menu.selected(row.modelData.id)
        }
    }
}
