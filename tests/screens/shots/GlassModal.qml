import QtQuick
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views
import "ShotTexts.js" as Texts

// The glass modal frame over a busy page, blurring it.
Item {
    id: page
    anchors.fill: parent

    function t(text) { return Texts.t(Qt.locale(), text) }

    Loader {
        id: behind
        anchors.fill: parent
        source: "SharedViews.qml"
    }

    GlassModalScaffold {
        anchors.fill: parent
        backdrop: behind
        ColumnLayout {
            spacing: 12
            OrvaneText { Layout.fillWidth: true; text: page.t("Allow photo access?"); textStyle: "headlineSmall" }
            OrvaneText {
                Layout.fillWidth: true
                text: page.t("Orvane needs photo access to attach chart screenshots and save QR codes.")
                color: OrvaneTheme.tokens.inkMuted
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                OrvaneButton { variant: "text"; text: page.t("Not now") }
                OrvaneButton { variant: "filled"; text: page.t("Allow") }
            }
        }
    }
}
