import QtQuick
import QtQuick.Controls
import Orvane.Account

UsagePage {
    onBack: StackView.view.pop()
}
