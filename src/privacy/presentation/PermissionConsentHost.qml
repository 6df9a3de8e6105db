import QtQuick
import Orvane.Services

// Answers the consent controller's requests for the permission sheet in this window.
Item {
    id: host

    Connections {
        target: PermissionSheetRequests
        function onSheetRequested(requestId, permission) {
            PrivacyDialogs.showPermissionConsentSheet(host, permission).then(function (allowed) {
                PermissionSheetRequests.answer(requestId, allowed)
            })
        }
    }
}
