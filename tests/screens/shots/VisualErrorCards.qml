import QtQuick
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Visuals

// Every error card of the inline visuals, as they stand in an answer; the last one
// with the page's own words.
OrvaneScaffoldBackground {
    anchors.fill: parent

    ColumnLayout {
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 12
        Repeater {
            model: ["schemaInvalid", "unsupportedKind", "runtimeMismatch", "forbiddenOrigin", "bridgeTimeout", "runtimeError"]
            VisualErrorCard {
                required property string modelData
                Layout.fillWidth: true
                reason: modelData
                detail: modelData === "runtimeError" ? "TypeError: Cannot read properties of undefined (reading 'series')" : ""
            }
        }
    }
}
