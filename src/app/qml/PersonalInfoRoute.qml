import QtQuick
import QtQuick.Controls
import Orvane.Privacy

PersonalInfoListPage { onBack: StackView.view.pop() }
