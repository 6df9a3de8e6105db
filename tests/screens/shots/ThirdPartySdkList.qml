import QtQuick
import Orvane.Privacy

ThirdPartySdkListPage { anchors.fill: parent }
