import QtQuick
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views

// The shared small views and the chrome pieces on one page.
OrvaneScaffoldBackground {
    id: page
    anchors.fill: parent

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
                    OrvaneText { text: qsTr("Glass panel"); textStyle: "headlineSmall" }
                    OrvaneTextField { Layout.fillWidth: true; label: qsTr("Account"); text: "ada@example.com" }
                    PasswordTextField { Layout.fillWidth: true; label: qsTr("Password"); text: "secret-words"; identifier: "demoPassword" }
                    PreferenceToggle { label: qsTr("Remember me"); value: true }
                    PreferenceToggle { label: qsTr("Auto-login"); value: false }
                    ErrorDisplayBox { Layout.fillWidth: true; text: qsTr("Wrong account or password.") }
                    RowLayout {
                        spacing: 10
                        LoadingFilledButton { text: qsTr("Login") }
                        LoadingFilledButton { text: qsTr("Login"); loading: true }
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
                title: qsTr("Section card")
                ColumnLayout {
                    spacing: 10
                    OrvaneText { Layout.fillWidth: true; text: qsTr("A card groups one function of a page.") ; color: OrvaneTheme.tokens.inkMuted }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 8
                        StatusBadge { text: "tenant_admin" }
                        StatusBadge { text: qsTr("Active"); color: OrvaneTheme.tokens.success }
                        StatusBadge { text: qsTr("Over quota"); color: OrvaneTheme.tokens.danger }
                        StatusBadge { text: qsTr("Pending"); color: OrvaneTheme.tokens.warning }
                        OrvanePill { text: "v1.0" }
                    }
                }
            }

            ClientSectionCard {
                Layout.fillWidth: true
                title: qsTr("Buttons")
                Flow {
                    spacing: 10
                    OrvaneButton { variant: "filled"; text: qsTr("Filled") }
                    OrvaneButton { variant: "outlined"; text: qsTr("Outlined") }
                    OrvaneButton { variant: "text"; text: qsTr("Text") }
                    OrvaneButton { variant: "icon"; iconName: "add" }
                    OrvaneButton { variant: "filled"; text: qsTr("Disabled"); enabled: false }
                    OrvaneButton { variant: "filled"; text: qsTr("Delete account"); tint: OrvaneTheme.scheme.errorContainer; tintForeground: OrvaneTheme.scheme.onErrorContainer }
                    OrvaneToolbarIconAction { iconName: "menu"; tooltip: "Show navigation" }
                }
            }

            ClientSectionCard {
                Layout.fillWidth: true
                title: qsTr("Sidebar pieces")
                ColumnLayout {
                    spacing: 6
                    OrvaneSidebarBrandHeader { Layout.preferredWidth: 220 }
                    OrvaneSidebarItem { Layout.preferredWidth: 204; iconName: "conversations"; label: qsTr("Conversations"); selected: true }
                    OrvaneSidebarItem { Layout.preferredWidth: 204; iconName: "account"; label: qsTr("Account") }
                }
            }

            ClientSectionCard {
                Layout.fillWidth: true
                title: qsTr("Timestamps")
                OrvaneText {
                    text: OrvaneFormat.formatTimestamp("2026-03-01T08:30:00Z") + "   ·   " + OrvaneFormat.formatTimestamp("not a date")
                }
            }
        }
    }
}
