import QtQuick
import QtQuick.Controls
import Orvane.Privacy

ThirdPartySdkListPage { onBack: StackView.view.pop() }
