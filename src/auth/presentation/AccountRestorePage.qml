import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme

// Offered when the account is scheduled for deletion: restore it, or let the deletion go on.
Rectangle {
    id: page
    objectName: "accountRestorePage"

    // Returns a Promise; the caller closes the page when the restore succeeded.
    property var restoreAction: null
    property var cancelAction: null
    property bool busy: false
    // Why the last restore failed, from the caller; empty when there is nothing to say.
    property string errorText: ""

    color: OrvaneTheme.components.scaffoldBackground

    function _restore() {
        if (busy || !restoreAction)
            return
        busy = true
        const done = function () { page.busy = false }
        Promise.resolve(restoreAction()).then(done, done)
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(420, page.width - 48)
        spacing: 0

        OrvaneText {
            Layout.fillWidth: true
            text: qsTr("Restore your account?")
            textStyle: "headlineSmall"
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        OrvaneText {
            Layout.fillWidth: true
            Layout.topMargin: 12
            text: qsTr("Your account is scheduled for deletion and will be permanently removed when the grace period ends. Do you want to restore it?")
            color: OrvaneTheme.tokens.inkMuted
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        OrvaneText {
            objectName: "restoreError"
            Layout.fillWidth: true
            Layout.topMargin: 16
            visible: page.errorText.length > 0
            text: page.errorText
            textFormat: Text.PlainText
            color: OrvaneTheme.tokens.danger
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        OrvaneButton {
            objectName: "restoreAccountButton"
            Layout.fillWidth: true
            Layout.topMargin: 24
            variant: "filled"
            text: qsTr("Restore account")
            enabled: !page.busy
            focus: true
            onClicked: page._restore()
        }
        OrvaneButton {
            objectName: "continueDeletionButton"
            Layout.fillWidth: true
            Layout.topMargin: 8
            variant: "text"
            text: qsTr("Continue with deletion")
            enabled: !page.busy
            onClicked: if (page.cancelAction) page.cancelAction()
        }
    }
}
