import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views
import Orvane.Account

// Token usage against the day and month quotas. Side by side, or stacked in the
// compact window class.
OrvanePageFrame {
    id: page

    objectName: "usagePage"
    title: qsTr("Usage")
    scrollable: true

    // Chinese texts from the controller when this view is in Chinese.
    readonly property bool _zh: qsTr("Usage") === "用量"
    readonly property bool compact: WindowSize.classFor(page.width) === 0
    // Re-read whenever the usage changes.
    readonly property var dayCard: UsageController.hasUsage, UsageController.card("day", _zh)
    readonly property var monthCard: UsageController.hasUsage, UsageController.card("month", _zh)

    trailingActions: [
        OrvaneToolbarIconAction {
            objectName: "usageRefresh"
            iconName: "refresh"
            tooltip: qsTr("Refresh")
            onClicked: UsageController.requestLoad()
        }
    ]

    Component.onCompleted: Qt.callLater(UsageController.requestLoad)

    CenteredContent {
        maximumWidth: 720

        Item {
            implicitHeight: UsageController.hasUsage ? grid.implicitHeight + 32 : 120

            BusyIndicator {
                objectName: "usageSpinner"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 40
                visible: running
                running: UsageController.loading && !UsageController.hasUsage
            }
            OrvaneText {
                objectName: "usageError"
                anchors.left: parent.left
                anchors.right: parent.right
                y: 40
                horizontalAlignment: Text.AlignHCenter
                visible: !UsageController.hasUsage && !UsageController.loading && UsageController.error.length > 0
                text: UsageController.error
                color: OrvaneTheme.tokens.danger
            }

            GridLayout {
                id: grid
                visible: UsageController.hasUsage
                x: 16
                y: 16
                width: parent.width - 32
                columns: page.compact ? 1 : 2
                rowSpacing: 16
                columnSpacing: 16

                UsageCard {
                    objectName: "usageDay"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: qsTr("Today")
                    card: page.dayCard
                }
                UsageCard {
                    objectName: "usageMonth"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: qsTr("This month")
                    card: page.monthCard
                }
            }
        }
    }
}
