import QtQuick
import Orvane.Privacy

// The consent gate on a first start: only the sheet, over the app background.
ConsentGate {
    anchors.fill: parent
}
