import QtQuick
import QtQuick.Controls
import QtTest
import Orvane.Theme
import Orvane.Views
import Orvane.Sessions
import Orvane.Account
import Orvane.Privacy
import Orvane.Auth
import Orvane.Markdown

// Keyboard focus shows: each of the app's own control types, given focus by Tab,
// draws something (a ring, a border, a tint) that it does not draw without focus.
Item {
    id: root
    width: 480
    height: 200

    Component { id: filledButton; OrvaneButton { text: "Save" } }
    Component { id: outlinedButton; OrvaneButton { variant: "outlined"; text: "Cancel" } }
    Component { id: textButton; OrvaneButton { variant: "text"; text: "More" } }
    Component { id: iconButton; OrvaneButton { variant: "icon"; iconName: "close"; Accessible.name: "Close" } }
    Component { id: toolbarAction; OrvaneToolbarIconAction { iconName: "close"; tooltip: "Close" } }
    Component { id: sidebarItem; OrvaneSidebarItem { iconName: "chat"; label: "Conversations"; width: 240 } }
    Component {
        id: sessionTile
        SessionListTile { sessionId: "s1"; title: "Trip plans"; firstPrompt: "Where to?"; timeLabel: "09:12"; width: 360 }
    }
    Component { id: hubCard; HubCard { iconName: "person"; title: "Profile"; subtitle: "Name and picture"; width: 360 } }
    Component { id: hubSwitchCard; HubSwitchCard { iconName: "bell"; title: "Notifications"; subtitle: "On"; width: 360 } }
    Component { id: privacyRow; PrivacyLinkRow { iconName: "info"; label: "Privacy policy"; width: 360 } }
    Component { id: preferenceToggle; PreferenceToggle { label: "Send with Enter"; width: 360 } }
    Component { id: ctaButton; LoginCtaButton { label: "Sign in"; width: 240 } }
    Component { id: textField; OrvaneTextField { placeholderText: "Find"; width: 240 } }
    Component { id: codeCopy; MarkdownCopyButton { } }

    // Takes focus first, so that the control gets it by Tab afterwards.
    TextInput {
        id: before
        x: -100
        width: 10
        activeFocusOnTab: true
    }

    TestCase {
        name: "FocusRings"
        when: windowShown

        function test_tabFocusIsDrawn_data() {
            return [
                { tag: "OrvaneButton filled", component: filledButton },
                { tag: "OrvaneButton outlined", component: outlinedButton },
                { tag: "OrvaneButton text", component: textButton },
                { tag: "OrvaneButton icon", component: iconButton },
                { tag: "OrvaneToolbarIconAction", component: toolbarAction },
                { tag: "OrvaneSidebarItem", component: sidebarItem },
                { tag: "SessionListTile", component: sessionTile },
                { tag: "HubCard", component: hubCard },
                { tag: "HubSwitchCard", component: hubSwitchCard },
                { tag: "PrivacyLinkRow", component: privacyRow },
                { tag: "PreferenceToggle", component: preferenceToggle },
                { tag: "LoginCtaButton", component: ctaButton },
                { tag: "OrvaneTextField", component: textField },
                // Used only inside the chat module's views: made from its file.
                { tag: "MessageActionButton", component: Qt.createComponent("qrc:/Orvane/Chat/MessageActionButton.qml"),
                  properties: { iconName: "edit", label: "Edit" } },
                { tag: "MarkdownCopyButton", component: codeCopy },
            ]
        }
        function test_tabFocusIsDrawn(data) {
            // Away from the pointer: hovering draws too.
            mouseMove(root, root.width - 1, root.height - 1)
            verify(data.component.status === Component.Ready, data.component.errorString())
            const control = createTemporaryObject(data.component, root, Object.assign({ x: 8, y: 8 }, data.properties || {}))
            verify(control)
            before.forceActiveFocus()
            // Settled first (icons load on their own): the only change left is focus.
            let plain = grabImage(root)
            tryVerify(() => {
                const again = grabImage(root)
                const same = again.equals(plain)
                plain = again
                return same
            })
            keyClick(Qt.Key_Tab)
            tryVerify(() => control.activeFocus || (control.field !== undefined && control.field.activeFocus))
            const focused = grabImage(root)
            verify(!focused.equals(plain), "nothing drawn for keyboard focus")
        }
    }
}
