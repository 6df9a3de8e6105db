import QtQuick
import Orvane.Theme
import Orvane.Privacy

// The permission sheet for photos over the app background.
OrvaneScaffoldBackground {
    id: backdrop
    anchors.fill: parent
    Component.onCompleted: PrivacyDialogs.showPermissionConsentSheet(backdrop, "photos")
}
