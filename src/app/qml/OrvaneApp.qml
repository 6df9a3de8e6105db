import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvane.Services

// The root view: theme, language and the two named routes. The home chain of
// gates and the shell plug in here as they arrive.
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
    Material.accent: Material.Indigo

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
        anchors.fill: parent
        initialItem: home
        focus: true
    }

    Component {
        id: home
        PlaceholderPage {
            title: qsTr("Orvane")
            line: qsTr("Welcome. Sign-in arrives in the next release.")
        }
    }

    Component {
        id: routeChat
        PlaceholderPage {
            title: qsTr("Chat")
            line: qsTr("Not available yet.")
            onBack: router.pop()
        }
    }

    Component {
        id: routeAdmin
        PlaceholderPage {
            title: qsTr("User administration")
            line: qsTr("Not available yet.")
            onBack: router.pop()
        }
    }
}
