import QtQuick
import Orvane.Onboarding

// The first-start screen that asks for a server, before anything was entered.
OnboardingScreen {
    anchors.fill: parent
}
