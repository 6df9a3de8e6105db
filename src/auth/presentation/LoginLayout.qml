import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views

// The shared frame of the sign-in and sign-up pages: the brand panel beside the card
// on wide windows, above it otherwise, centred in a scrollable area.
OrvaneScaffoldBackground {
    id: root

    property Component card
    property string scrollIdentifier
    // Scroll position kept while the page lives (the sign-in page names it).
    property alias contentY: flick.contentY

    readonly property int sizeClass: WindowSize.classFor(width)
    readonly property bool wide: sizeClass >= 2
    readonly property bool compact: sizeClass === 0 || height < 600
    readonly property real hPad: [16, 24, 40, 64][sizeClass]
    readonly property real vPad: wide ? 20 : 24

    Flickable {
        id: flick
        objectName: root.scrollIdentifier
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, body.implicitHeight + 2 * root.vPad)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { }

        Item {
            id: body
            x: root.hPad
            y: root.vPad
            width: flick.width - 2 * root.hPad
            height: Math.max(flick.height - 2 * root.vPad, implicitHeight)
            implicitHeight: root.wide ? wideRow.implicitHeight : narrowColumn.implicitHeight

            RowLayout {
                id: wideRow
                visible: root.wide
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: 48
                Item {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    implicitHeight: brandWide.implicitHeight
                    LoginBrandPanel {
                        id: brandWide
                        compact: false
                        anchors.right: parent.right
                        width: Math.min(420, parent.width)
                    }
                }
                Item {
                    id: wideSlot
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    implicitHeight: root.wide ? cardLoader.implicitHeight : 0
                }
            }

            ColumnLayout {
                id: narrowColumn
                visible: !root.wide
                anchors.centerIn: parent
                width: Math.min(460, parent.width)
                spacing: root.compact ? 16 : 24
                LoginBrandPanel {
                    Layout.fillWidth: true
                    compact: root.compact
                }
                Item {
                    id: narrowSlot
                    Layout.fillWidth: true
                    implicitHeight: root.wide ? 0 : cardLoader.implicitHeight
                }
            }

            // One card for both arrangements, so that resizing the window keeps what was typed.
            Loader {
                id: cardLoader
                parent: root.wide ? wideSlot : narrowSlot
                width: root.wide ? Math.min(420, parent.width) : parent.width
                focus: true
                sourceComponent: root.card
            }
        }
    }
}
