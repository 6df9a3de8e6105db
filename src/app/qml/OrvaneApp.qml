import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views
import Orvane.Shell
import Orvane.Updates
import Orvane.Services
import Orvane.Privacy
import Orvane.Auth
import Orvane.Onboarding
import Orvane.Sessions
import Orvane.Chat
import Orvane.Account
import Orvane.Admin
import Orvane.WeChat
import Orvane.Desktop
import Orvane.Keys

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
            onPolicyRequested: (target) => router.push(policyPage, { target: target })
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

    Component {
        id: signedIn
        FocusScope {
            ColumnLayout {
                anchors.fill: parent
                spacing: 0
                UpdateBanner {
                    Layout.fillWidth: true
                }
                ShellPage {
                    id: shellPage
                    objectName: "shellPage"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    focus: true
                    role: AuthController.role.length > 0 ? AuthController.role : "user"
                    onOpenRoute: (name, args) => app.pushNamed(name, args)
                    conversationsContent: Component {
                        SessionsListContent {
                            onOpenRoute: (name, args) => shellPage.openRoute(name, args)
                        }
                    }
                    accountContent: Component {
                        AccountHubPage {
                            onProfileRequested: router.push(profilePage)
                            onPasswordRequested: router.push(passwordChangePage)
                            onUsageRequested: router.push(usagePage)
                            onPrivacyRequested: router.push(privacyHubPage)
                            onSignOutRequested: AuthController.requestLogout()
                        }
                    }
                    wechatContent: Component {
                        WeChatConnectScreen { }
                    }
                    onLogoutRequested: AuthController.requestLogout()
                }
            }
        }
    }

    Component {
        id: policyPage
        PolicyViewerPage {
            privacyUrl: AppConfig.privacyUrl
            termsUrl: AppConfig.termsUrl
            onBack: router.pop()
            Keys.onEscapePressed: router.pop()
        }
    }

    // Pushed by the account hub's privacy card.
    Component {
        id: privacyHubPage
        PrivacyHubPage {
            onBack: router.pop()
            onPolicyRequested: (target) => router.push(policyPage, { target: target })
            onPersonalInfoRequested: router.push(personalInfoPage)
            onSdkListRequested: router.push(sdkListPage)
        }
    }

    Component {
        id: personalInfoPage
        PersonalInfoListPage { onBack: router.pop() }
    }

    Component {
        id: sdkListPage
        ThirdPartySdkListPage { onBack: router.pop() }
    }

    Component {
        id: routeChat
        ChatPage {
            objectName: "chatPage"
            onBack: router.pop()
            // The revision makes the title follow renames and loads of the list.
            sessionTitle: SessionsController.revision >= 0
                ? SessionsController.resolveTitle(qsTr("New conversation"), ChatController.activeSessionId || "",
                                                  qsTr("WeChat Channel"))
                : ""
        }
    }

    Component {
        id: profilePage
        ProfilePage {
            onBack: router.pop()
        }
    }

    Component {
        id: passwordChangePage
        PasswordChangePage {
            onBack: router.pop()
        }
    }

    Component {
        id: usagePage
        UsagePage {
            onBack: router.pop()
        }
    }

    Component {
        id: routeAdmin
        AdminPage {
            ownIdentityId: AuthController.identityId
            onBack: router.pop()
        }
    }

    AppKeys {
        objectName: "appKeys"
        signedIn: AuthController.signedIn
        activeSessionId: router.currentItem && router.currentItem.objectName === "chatPage"
                         ? (ChatController.activeSessionId || "") : ""
        onOpenConversation: (id) => app.openConversation(id)
        onNewConversation: app.openConversation("")
        onAccountHubRequested: {
            router.pop(null)
            ShellController.selectIndex(1)
        }
    }

    PermissionConsentHost { anchors.fill: parent }

    TransientNotificationLayer { }
}
