import QtQuick
import Orvane.Theme
import Orvane.Visuals

// In place of a visual that could not be shown: what went wrong, the page's own
// words when it gave any, and a way to copy both for a bug report.
Rectangle {
    id: card
    objectName: "visualErrorCard"

    // A reason's name, such as "bridgeTimeout".
    property string reason
    property string detail

    function title() {
        switch (reason) {
        case "schemaInvalid": return qsTr("Graphic format unrecognised")
        case "unsupportedKind": return qsTr("Graphic type not supported")
        case "runtimeMismatch": return qsTr("Graphic uses a newer runtime")
        case "forbiddenOrigin": return qsTr("Graphic source not allowed")
        case "runtimeError": return qsTr("Graphic failed to load")
        case "bridgeTimeout": return qsTr("Graphic did not respond")
        }
        return ""
    }

    implicitHeight: column.implicitHeight + 32
    radius: 12
    color: OrvaneTheme.tokens.surfaceRaised
    border.color: OrvaneTheme.tokens.hairline
    border.width: 1

    Column {
        id: column
        x: 16
        y: 16
        width: card.width - 32

        OrvaneText {
            objectName: "visualErrorTitle"
            width: parent.width
            text: card.title()
            textStyle: "titleSmall"
            font.weight: 600
            wrapMode: Text.Wrap
        }
        Item {
            width: 1
            height: 4
            visible: card.detail.length > 0
        }
        OrvaneText {
            objectName: "visualErrorDetail"
            width: parent.width
            visible: card.detail.length > 0
            text: card.detail
            textFormat: Text.PlainText
            textStyle: "bodySmall"
            color: OrvaneTheme.tokens.inkMuted
            wrapMode: Text.Wrap
        }
        Item {
            width: 1
            height: 12
        }
        OrvaneButton {
            objectName: "visualErrorCopy"
            variant: "text"
            text: qsTr("Copy details")
            onClicked: VisualRuntime.copyErrorDetails(card.reason, card.detail)
        }
    }
}
