import QtQuick
import Orvane.Account

// The usage page over the staged day and month.
UsagePage {
    anchors.fill: parent
}
