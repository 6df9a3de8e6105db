import QtQuick
import Orvane.Views

// Tells its content the size class of the width it has (not the window's).
// Use `sizeClass` (0 compact .. 3 large) or `sizeClassName` in the children.
Item {
    id: builder

    readonly property int sizeClass: WindowSize.classFor(width)
    readonly property string sizeClassName: ["compact", "medium", "expanded", "large"][sizeClass]
}
