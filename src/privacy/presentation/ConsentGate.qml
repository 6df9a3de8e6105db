import QtQuick
import QtQuick.Controls
import Orvane.Theme
import Orvane.Services

// Stands in front of the whole application until the current policies are accepted.
// Withdrawing consent anywhere brings the sheet back at once.
Item {
    id: gate

    property Component content
    // Where the policy pages are opened (the app pushes PolicyViewerPage).
    signal policyRequested(string target)

    readonly property string surface: ConsentController.acceptedVersion === undefined
        || ConsentController.acceptedVersion === null ? "loading"
        : ConsentController.needsConsent ? "consent" : "app"

    Loader {
        anchors.fill: parent
        focus: true
        sourceComponent: gate.surface === "loading" ? loading
                       : gate.surface === "consent" ? consent : gate.content
    }

    Component {
        id: loading
        Rectangle {
            color: OrvaneTheme.components.scaffoldBackground
            BusyIndicator { anchors.centerIn: parent; running: true }
        }
    }

    Component {
        id: consent
        OrvaneScaffoldBackground {
            Flickable {
                anchors.fill: parent
                contentWidth: width
                contentHeight: Math.max(height, sheet.implicitHeight + 48)
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar {
                    Accessible.name: qsTr("Scroll")
                }
                // By URL: start-up does not compile the sheet unless it is shown.
                Loader {
                    id: sheet
                    focus: true
                    width: Math.min(460, parent.width - 48)
                    x: (parent.width - width) / 2
                    y: Math.max(24, (parent.height - implicitHeight) / 2)
                    source: Qt.resolvedUrl("ConsentSheet.qml")
                    onLoaded: item.focus = true
                }
                Connections {
                    target: sheet.item
                    function onPolicyRequested(target) { gate.policyRequested(target) }
                }
            }
        }
    }
}
