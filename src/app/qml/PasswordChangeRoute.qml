import QtQuick
import QtQuick.Controls
import Orvane.Account

PasswordChangePage {
    onBack: StackView.view.pop()
}
