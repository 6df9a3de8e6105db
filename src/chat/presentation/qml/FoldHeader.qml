import QtQuick
import QtQuick.Controls
import Orvane.Theme

// The tappable header of a fold: a leading mark, the label and an optional
// chevron. As a pill it is rounded and placed at the row's left edge; otherwise
// it is square and the caller places it.
AbstractButton {
    id: header

    property Component leadingMark
    property string label
    property real labelPixelSize: 11
    property int labelWeight: Font.Normal
    property color labelColor: OrvaneTheme.tokens.inkMuted
    property color chevronColor: labelColor
    property bool expanded: false
    property bool pill: false
    property real horizontalInset: 12
    property real verticalInset: 8
    property bool trailingChevron: false
    property bool flexibleLabel: false
    property int maximumLineCount: 1
    property int labelElide: Text.ElideNone
    // The widest the header may grow (a flexible label shrinks to fit).
    property real maxWidth: 100000

    readonly property real _fixedWidth: markLoader.width + 6 + (trailingChevron ? 4 + 15 : 0) + 2 * horizontalInset

    x: pill ? 16 : 0
    leftPadding: horizontalInset
    rightPadding: horizontalInset
    topPadding: verticalInset
    bottomPadding: verticalInset
    implicitWidth: Math.min(maxWidth - (pill ? 32 : 0), contentRow.implicitWidth + 2 * horizontalInset)
    implicitHeight: contentRow.implicitHeight + 2 * verticalInset
    Accessible.name: label

    background: Rectangle {
        radius: header.pill ? 8 : 0
        color: header.hovered || header.pressed
            ? OrvaneTheme.alpha(OrvaneTheme.tokens.ink, header.pressed ? 0.08 : 0.04) : "transparent"
    }

    contentItem: Item {
        implicitWidth: contentRow.implicitWidth
        implicitHeight: contentRow.implicitHeight
        Row {
            id: contentRow
            spacing: 0
            Loader {
                id: markLoader
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: header.leadingMark
            }
            Item { width: 6; height: 1 }
            Text {
                id: labelText
                objectName: "foldLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: header.flexibleLabel
                    ? Math.min(implicitWidth, Math.max(0, header.maxWidth - (header.pill ? 32 : 0) - header._fixedWidth))
                    : implicitWidth
                text: header.label
                textFormat: Text.PlainText
                font.pixelSize: header.labelPixelSize
                font.weight: header.labelWeight
                color: header.labelColor
                maximumLineCount: header.maximumLineCount
                elide: header.labelElide
                wrapMode: header.maximumLineCount > 1 ? Text.Wrap : Text.NoWrap
            }
            Item { width: 4; height: 1; visible: header.trailingChevron }
            OrvaneIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: header.trailingChevron
                name: header.expanded ? "chevron_up" : "chevron_down"
                size: 15
                color: header.chevronColor
            }
        }
    }
}
