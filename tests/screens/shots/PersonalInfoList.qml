import QtQuick
import Orvane.Privacy

PersonalInfoListPage { anchors.fill: parent }
