import QtQuick
import QtQuick.Layouts
import Orvane.Services
import Orvane.Updates
import Orvane.Shell
import Orvane.Sessions
import Orvane.Account
import Orvane.WeChat

// The signed-in surface: the update strip above the shell and its destinations.
// Loaded by URL once the user is signed in, so that the sign-in page does not
// load its views.
FocusScope {
    id: root
    focus: true

    signal routeRequested(string name, var args)
    // A page of the app's own module, by file name, pushed over everything.
    signal pageRequested(string file)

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
            onOpenRoute: (name, args) => root.routeRequested(name, args)
            conversationsContent: Component {
                SessionsListContent {
                    onOpenRoute: (name, args) => shellPage.openRoute(name, args)
                }
            }
            accountContent: Component {
                AccountHubPage {
                    onProfileRequested: root.pageRequested("ProfileRoute.qml")
                    onPasswordRequested: root.pageRequested("PasswordChangeRoute.qml")
                    onUsageRequested: root.pageRequested("UsageRoute.qml")
                    onPrivacyRequested: root.pageRequested("PrivacyHubRoute.qml")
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
