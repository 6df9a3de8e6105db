import QtQuick
import Orvane.Export

// The save dialog of "Export conversation", opened over an empty window.
Item {
    id: shot
    anchors.fill: parent

    ConversationExportDialog {
        id: dialog
    }
    Timer {
        interval: 250
        running: true
        onTriggered: dialog.openFor("shot", "Trip plans for the spring")
    }
}
