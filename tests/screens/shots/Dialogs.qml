import QtQuick
import QtQuick.Layouts
import Orvane.Theme
import "ShotTexts.js" as Texts
import Orvane.Views
import Orvane.Shell

// A destructive confirmation over the shell, with a notification at each edge.
Item {
    id: page
    anchors.fill: parent

    function t(text) { return Texts.t(Qt.locale(), text) }

    ShellPage {
        id: shell
        anchors.fill: parent
    }

    Component.onCompleted: {
        Notifications.clear()
        Notifications.show(page.t("Profile updated"), "success", "", "bottom", 60000)
        Notifications.show(page.t("Reminder fired: Weekly report"), "info", page.t("System"), "top", 60000)
        OrvaneDialogs.showConfirmDialog(shell, page.t("Delete account"), page.t("Cancel"),
            page.t("This will permanently delete your account and all your data within 15 working days."),
            page.t("Delete your account?"), true)
    }
    Component.onDestruction: Notifications.clear()
}
