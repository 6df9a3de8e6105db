import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme

// An entry of a row's menu: icon and label, in the danger colour when it destroys.
MenuItem {
    id: item

    property string iconName
    property bool danger: false

    readonly property color _tint: danger ? OrvaneTheme.tokens.danger : OrvaneTheme.tokens.ink

    contentItem: RowLayout {
        spacing: 12
        OrvaneIcon {
            name: item.iconName
            size: 18
            color: item._tint
        }
        OrvaneText {
            Layout.fillWidth: true
            text: item.text
            textStyle: "bodyMedium"
            color: item._tint
            wrapMode: Text.NoWrap
        }
    }
}
