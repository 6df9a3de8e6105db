import QtQuick
import Orvane.Account

// The profile page over the staged profile.
ProfilePage {
    anchors.fill: parent
}
