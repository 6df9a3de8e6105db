import QtQuick
import QtQuick.Controls
import Orvane.Services
import Orvane.Privacy

PolicyViewerPage {
    privacyUrl: AppConfig.privacyUrl
    termsUrl: AppConfig.termsUrl
    onBack: StackView.view.pop()
    Keys.onEscapePressed: StackView.view.pop()
}
