import QtQuick
import QtQuick.Controls
import Orvane.Theme

// An empty page with a centred progress spinner.
Rectangle {
    color: OrvaneTheme.components.scaffoldBackground

    BusyIndicator {
        anchors.centerIn: parent
        running: true
    }
}
