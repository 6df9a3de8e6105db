import QtQuick
import QtQuick.Controls
import Orvane.Account

ProfilePage {
    onBack: StackView.view.pop()
}
