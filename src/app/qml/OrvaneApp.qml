import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views
import Orvane.Shell
import Orvane.Updates

// The root view: title, theme, language and the two named routes. Until the
// sign-in gates arrive, the home is the update strip above the shell.
ApplicationWindow {
    id: app

    title: "Orvane"
    width: 1180
    height: 780
    minimumWidth: 360
    minimumHeight: 480
    visible: true

    Material.theme: ThemeController.materialMode === 0 ? Material.Light
                  : ThemeController.materialMode === 1 ? Material.Dark : Material.System
    Material.accent: OrvaneTheme.scheme.primary
    Material.primary: OrvaneTheme.scheme.primary
    Material.foreground: OrvaneTheme.tokens.ink
    Material.background: OrvaneTheme.components.scaffoldBackground
    color: OrvaneTheme.tokens.canvasTop

    // The theme follows the effective colour mode (Material resolves "system").
    Binding {
        target: OrvaneTheme
        property: "dark"
        value: app.Material.theme === Material.Dark
    }

    // Named routes, kept as the app names them.
    readonly property var routes: ({
        "/chat": routeChat,
        "/admin": routeAdmin
    })

    function pushNamed(name, args) {
        const page = routes[name]
        if (page === undefined) {
            console.warn("[orvane] unknown route", name)
            return
        }
        router.push(page, args || {})
    }

    StackView {
        id: router
        objectName: "router"
        anchors.fill: parent
        initialItem: home
        focus: true
    }

    Component {
        id: home
        FocusScope {
            ColumnLayout {
                anchors.fill: parent
                spacing: 0
                UpdateBanner {
                    Layout.fillWidth: true
                }
                ShellPage {
                    objectName: "shellPage"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    focus: true
                    onOpenRoute: (name) => app.pushNamed(name)
                }
            }
        }
    }

    Component {
        id: routeChat
        OrvanePageFrame {
            title: qsTr("Chat")
            onBack: router.pop()
            NotAvailablePage {
                title: qsTr("Chat")
                iconName: "conversations"
            }
        }
    }

    Component {
        id: routeAdmin
        OrvanePageFrame {
            title: qsTr("Admin")
            onBack: router.pop()
            NotAvailablePage {
                title: qsTr("User administration")
                iconName: "admin"
            }
        }
    }

    TransientNotificationLayer { }
}
