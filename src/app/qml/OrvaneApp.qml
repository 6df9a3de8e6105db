import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views
import Orvane.Shell
import Orvane.Services
import Orvane.Privacy
import Orvane.Auth
import Orvane.Onboarding
import Orvane.Chat
import Orvane.Desktop

// The root view: title, theme, language, the two named routes and the home chain:
// consent gate, signed-in gate, workspace gate, auth gate, then the update strip
// above the shell.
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
        "/chat": "ChatRoute.qml",
        "/admin": "AdminRoute.qml"
    })

    function pushNamed(name, args) {
        const page = routes[name]
        if (page === undefined) {
            console.warn("[orvane] unknown route", name)
            return
        }
        router.push(Qt.resolvedUrl(page), args || {})
    }

    // Opens a conversation (a new one for "") straight above the shell, from anywhere
    // in the signed-in app: the shortcuts, the switcher and desktop notifications.
    function openConversation(sessionId) {
        if (!AuthController.signedIn || ConsentController.needsConsent)
            return
        const top = router.currentItem
        if (sessionId.length > 0 && top && top.objectName === "chatPage"
                && ChatController.activeSessionId === sessionId)
            return
        router.pop(null)
        pushNamed("/chat", sessionId.length > 0 ? { sessionId: sessionId } : {})
    }

    Connections {
        target: DesktopNotifications
        function onConversationRequested(sessionId) { app.openConversation(sessionId) }
    }

    StackView {
        id: router
        objectName: "router"
        anchors.fill: parent
        initialItem: home
        focus: true
    }

    // Withdrawing consent (from a page pushed over the gate) must show the consent
    // sheet at once, so whatever is stacked above the gate goes.
    Connections {
        target: ConsentController
        function onAcceptedVersionChanged() {
            if (ConsentController.needsConsent && router.depth > 1)
                router.pop(null)
        }
    }

    Component {
        id: home
        ConsentGate {
            objectName: "consentGate"
            focus: true
            onPolicyRequested: (target) => router.push(Qt.resolvedUrl("PolicyRoute.qml"), { target: target })
            content: Component {
                SignedInGate {
                    focus: true
                    content: Component {
                        WorkspaceGate {
                            focus: true
                            workspaceContent: Component {
                                AuthGate {
                                    focus: true
                                    signedInContent: signedIn
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // Everything past the sign-in page is loaded by URL when first shown, so that
    // start-up loads only the views of the sign-in page.
    Component {
        id: signedIn
        Loader {
            id: shell
            objectName: "signedInLoader"
            focus: true
            source: Qt.resolvedUrl("SignedInShell.qml")
            Connections {
                target: shell.item
                function onRouteRequested(name, args) { app.pushNamed(name, args) }
                function onPageRequested(file) { router.push(Qt.resolvedUrl(file)) }
            }
        }
    }

    // The shortcuts, their sheet and the switcher come after the first frame, by URL
    // so that start-up does not even compile them: none is needed for the first page.
    Loader {
        id: keysLoader
        active: false
        source: "qrc:/Orvane/Keys/AppKeys.qml"
        onLoaded: item.objectName = "appKeys"
    }
    Binding {
        target: keysLoader.item
        when: keysLoader.item !== null
        property: "signedIn"
        value: AuthController.signedIn
    }
    Binding {
        target: keysLoader.item
        when: keysLoader.item !== null
        property: "activeSessionId"
        value: router.currentItem && router.currentItem.objectName === "chatPage"
               ? (ChatController.activeSessionId || "") : ""
    }
    Connections {
        target: keysLoader.item
        function onOpenConversation(id) { app.openConversation(id) }
        function onNewConversation() { app.openConversation("") }
        function onAccountHubRequested() {
            router.pop(null)
            ShellController.selectIndex(1)
        }
    }

    Connections {
        target: app
        enabled: !keysLoader.active
        function onFrameSwapped() { keysLoader.active = true }
    }

    PermissionConsentHost { anchors.fill: parent }

    TransientNotificationLayer { }
}
