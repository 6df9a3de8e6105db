import QtQuick
import QtQuick.Controls
import Orvane.Privacy

// Pushed by the account hub's privacy card.
PrivacyHubPage {
    onBack: StackView.view.pop()
    onPolicyRequested: (target) => StackView.view.push(Qt.resolvedUrl("PolicyRoute.qml"), { target: target })
    onPersonalInfoRequested: StackView.view.push(Qt.resolvedUrl("PersonalInfoRoute.qml"))
    onSdkListRequested: StackView.view.push(Qt.resolvedUrl("SdkListRoute.qml"))
}
