import QtQuick
import Orvane.Theme
import Orvane.Views

// Marks the signed-in user's own row.
StatusBadge {
    text: qsTr("you")
    color: OrvaneTheme.scheme.secondaryContainer
    textColor: OrvaneTheme.scheme.onSecondaryContainer
    horizontalPadding: 6
    verticalPadding: 2
    // Smaller than the role chip's 11.
    font.pixelSize: 10
}
