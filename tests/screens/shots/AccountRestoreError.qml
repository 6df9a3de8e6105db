import QtQuick
import Orvane.Auth
import Orvane.Services

// The restore page after a restore that could not reach the server.
AccountRestorePage {
    anchors.fill: parent
    errorText: AuthController.error
    restoreAction: function () { return Promise.resolve(false) }
    cancelAction: function () { }
}
