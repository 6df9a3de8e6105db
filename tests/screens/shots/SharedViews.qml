import QtQuick
import QtQuick.Layouts
import Orvane.Theme
import "ShotTexts.js" as Texts
import Orvane.Views

// The shared small views and the chrome pieces on one page.
OrvaneScaffoldBackground {
    id: page
    anchors.fill: parent

    function t(text) { return Texts.t(Qt.locale(), text) }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 28
        spacing: 28

        ColumnLayout {
            Layout.preferredWidth: 460
            Layout.alignment: Qt.AlignTop
            spacing: 18

            OrvaneBrandLockup {
                subtitle: "Built for private, governed enterprise work."
                pills: ["Private Deployment", "Governed Execution", "Human Oversight"]
            }

            OrvaneGlassPanel {
                Layout.fillWidth: true
                padding: 18
                borderRadius: 24
                ColumnLayout {
                    width: parent.width
                    spacing: 12
                    OrvaneText { text: page.t("Glass panel"); textStyle: "headlineSmall" }
                    OrvaneTextField { Layout.fillWidth: true; label: page.t("Account"); text: "ada@example.com" }
                    PasswordTextField { Layout.fillWidth: true; label: page.t("Password"); text: "secret-words"; identifier: "demoPassword" }
                    PreferenceToggle { label: page.t("Remember me"); value: true }
                    PreferenceToggle { label: page.t("Auto-login"); value: false }
                    ErrorDisplayBox { Layout.fillWidth: true; text: page.t("Wrong account or password.") }
                    RowLayout {
                        spacing: 10
                        LoadingFilledButton { text: page.t("Login") }
                        LoadingFilledButton { text: page.t("Login"); loading: true }
                    }
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 14

            ClientSectionCard {
                Layout.fillWidth: true
                title: page.t("Section card")
                ColumnLayout {
                    spacing: 10
                    OrvaneText { Layout.fillWidth: true; text: page.t("A card groups one function of a page.") ; color: OrvaneTheme.tokens.inkMuted }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 8
                        StatusBadge { text: "tenant_admin" }
                        StatusBadge { text: page.t("Active"); color: OrvaneTheme.tokens.success }
                        StatusBadge { text: page.t("Over quota"); color: OrvaneTheme.tokens.danger }
                        StatusBadge { text: page.t("Pending"); color: OrvaneTheme.tokens.warning }
                        OrvanePill { text: "v1.0" }
                    }
                }
            }

            ClientSectionCard {
                Layout.fillWidth: true
                title: page.t("Buttons")
                Flow {
                    spacing: 10
                    OrvaneButton { variant: "filled"; text: page.t("Filled") }
                    OrvaneButton { variant: "outlined"; text: page.t("Outlined") }
                    OrvaneButton { variant: "text"; text: page.t("Text") }
                    OrvaneButton { variant: "icon"; iconName: "add" }
                    OrvaneButton { variant: "filled"; text: page.t("Disabled"); enabled: false }
                    OrvaneButton { variant: "filled"; text: page.t("Delete account"); tint: OrvaneTheme.scheme.errorContainer; tintForeground: OrvaneTheme.scheme.onErrorContainer }
                    OrvaneToolbarIconAction { iconName: "menu"; tooltip: "Show navigation" }
                }
            }

            ClientSectionCard {
                Layout.fillWidth: true
                title: page.t("Sidebar pieces")
                ColumnLayout {
                    spacing: 6
                    OrvaneSidebarBrandHeader { Layout.preferredWidth: 220 }
                    OrvaneSidebarItem { Layout.preferredWidth: 204; iconName: "conversations"; label: page.t("Conversations"); selected: true }
                    OrvaneSidebarItem { Layout.preferredWidth: 204; iconName: "account"; label: page.t("Account") }
                }
            }

            ClientSectionCard {
                Layout.fillWidth: true
                title: page.t("Timestamps")
                OrvaneText {
                    text: OrvaneFormat.formatTimestamp("2026-03-01T08:30:00Z") + "   ·   " + OrvaneFormat.formatTimestamp("not a date")
                }
            }
        }
    }
}
