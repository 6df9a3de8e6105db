import QtQuick
import Orvane.Auth

// Keeps the live connection and the tenant events running while signed in and
// always shows what it is given (the workspace gate).
Item {
    id: gate

    property Component content

    SignedInSync { }

    Loader {
        anchors.fill: parent
        focus: true
        sourceComponent: gate.content
    }
}
