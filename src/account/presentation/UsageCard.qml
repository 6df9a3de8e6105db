import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme

// One quota period: label, used amount with its unit, the bar against a quota of at
// least one token, and when the period restarts. `card` is UsageController.card().
Rectangle {
    id: usageCard

    property string label
    property var card: ({})

    readonly property color _barColor: card.danger ? OrvaneTheme.tokens.danger : OrvaneTheme.tokens.accent

    implicitHeight: column.implicitHeight + 40
    implicitWidth: 280
    radius: 14
    color: OrvaneTheme.alpha(OrvaneTheme.tokens.surfaceRaised, OrvaneTheme.dark ? 0.6 : 0.75)
    border.width: 1
    border.color: OrvaneTheme.tokens.hairline

    ColumnLayout {
        id: column
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 10

        OrvaneText {
            Layout.fillWidth: true
            objectName: "usagePeriod"
            text: usageCard.label
            textStyle: "titleSmall"
            color: OrvaneTheme.tokens.inkMuted
        }
        // Shrinks to the card's width instead of wrapping.
        Item {
            Layout.fillWidth: true
            implicitHeight: amountRow.implicitHeight * amountRow.scale
            Row {
                id: amountRow
                spacing: 4
                transformOrigin: Item.TopLeft
                scale: Math.min(1, parent.width / Math.max(1, implicitWidth))
                OrvaneText {
                    id: usedText
                    objectName: "usageUsed"
                    text: usageCard.card.usedText || ""
                    textStyle: "headlineMedium"
                    wrapMode: Text.NoWrap
                }
                OrvaneText {
                    objectName: "usageUnit"
                    anchors.baseline: usedText.baseline
                    text: usageCard.card.unitText || ""
                    textStyle: "bodyMedium"
                    color: OrvaneTheme.tokens.inkMuted
                    wrapMode: Text.NoWrap
                }
            }
        }
        ProgressBar {
            id: bar
            objectName: "usageBar"
            Layout.fillWidth: true
            visible: usageCard.card.hasBar === true
            from: 0
            to: 1
            value: usageCard.card.fraction || 0
            readonly property color barColor: usageCard._barColor
            background: Rectangle {
                implicitHeight: 6
                radius: 3
                color: OrvaneTheme.alpha(OrvaneTheme.tokens.ink, 0.1)
            }
            contentItem: Item {
                implicitHeight: 6
                Rectangle {
                    width: bar.visualPosition * parent.width
                    height: parent.height
                    radius: 3
                    color: bar.barColor
                }
            }
        }
        OrvaneText {
            Layout.fillWidth: true
            objectName: "usageReset"
            text: usageCard.card.resetText || ""
            textStyle: "bodySmall"
            color: OrvaneTheme.tokens.inkMuted
        }
    }
}
