import QtQuick
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views
import Orvane.Shell

// A destructive confirmation over the shell, with a notification at each edge.
Item {
    id: page
    anchors.fill: parent

    ShellPage {
        id: shell
        anchors.fill: parent
    }

    Component.onCompleted: {
        Notifications.clear()
        Notifications.show(qsTr("Profile updated"), "success", "", "bottom", 60000)
        Notifications.show(qsTr("Reminder fired: Weekly report"), "info", qsTr("System"), "top", 60000)
        OrvaneDialogs.showConfirmDialog(shell, qsTr("Delete account"), qsTr("Cancel"),
            qsTr("This will permanently delete your account and all your data within 15 working days."),
            qsTr("Delete your account?"), true)
    }
    Component.onDestruction: Notifications.clear()
}
