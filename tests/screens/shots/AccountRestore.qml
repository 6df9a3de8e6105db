import QtQuick
import Orvane.Auth

// The page offered when the account is scheduled for deletion.
AccountRestorePage {
    anchors.fill: parent
    restoreAction: function () { return Promise.resolve(true) }
    cancelAction: function () { }
}
