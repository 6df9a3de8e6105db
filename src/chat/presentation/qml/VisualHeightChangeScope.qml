import QtQuick

// Carries one callback to every view below it: an interactive visual that changed
// its height calls notifyVisualHeightChanged() on the nearest scope above it,
// found with maybeOf(item).
Item {
    id: scope

    readonly property bool isVisualHeightChangeScope: true
    signal visualHeightChanged()

    function notifyVisualHeightChanged() {
        scope.visualHeightChanged()
    }

    // The nearest scope above `item`, or null.
    function maybeOf(item) {
        for (let p = item; p; p = p.parent) {
            if (p.isVisualHeightChangeScope === true)
                return p
        }
        return null
    }
}
