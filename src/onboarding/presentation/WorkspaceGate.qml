import QtQuick
import QtQuick.Controls
import Orvane.Services
import Orvane.Onboarding
import Orvane.Theme

// Onboarding while no workspace is active, else what it is given (the auth gate).
Item {
    id: gate

    property Component workspaceContent
    property string activeId: ""
    property bool loaded: false

    // The names of RootSurface: booting, onboarding, workspace.
    readonly property string surface: !loaded ? "booting"
        : activeId.length === 0 ? "onboarding" : "workspace"

    function _refreshActiveId() {
        activeId = OnboardingController.activeWorkspaceId()
        loaded = true
    }

    Component.onCompleted: Qt.callLater(_refreshActiveId)

    Connections {
        target: OnboardingController
        function onStateChanged() {
            if (OnboardingController.state !== OnboardingState.ErrorInvalidUrl)
                gate._refreshActiveId()
        }
    }

    Loader {
        anchors.fill: parent
        focus: true
        sourceComponent: gate.surface === "booting" ? booting
                       : gate.surface === "onboarding" ? onboarding : gate.workspaceContent
    }

    Component {
        id: booting
        Rectangle {
            color: OrvaneTheme.components.scaffoldBackground
            BusyIndicator { anchors.centerIn: parent; running: true }
        }
    }
    // By URL: start-up does not compile the onboarding screen unless it is shown.
    Component {
        id: onboarding
        Loader { source: Qt.resolvedUrl("OnboardingScreen.qml"); focus: true }
    }
}
