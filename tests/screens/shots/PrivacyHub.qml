import QtQuick
import Orvane.Privacy
import Orvane.Services

// The privacy hub with the camera allowed and photos refused.
PrivacyHubPage {
    anchors.fill: parent
    Component.onCompleted: {
        ConsentController.setGranted("mic", false)
        ConsentController.setGranted("camera", true)
        ConsentController.setGranted("photos", false)
    }
}
