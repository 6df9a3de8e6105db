import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme

// An entry of an identity's menu: icon and label, in the danger colour when it
// destroys; a disabled entry says why below its label.
MenuItem {
    id: item

    property string iconName
    property bool danger: false
    property string disabledHint

    readonly property color _tint: danger ? OrvaneTheme.tokens.danger : OrvaneTheme.tokens.ink

    contentItem: RowLayout {
        spacing: 12
        opacity: item.enabled ? 1 : 0.5
        OrvaneIcon {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 1
            name: item.iconName
            size: 18
            color: item._tint
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            OrvaneText {
                Layout.fillWidth: true
                text: item.text
                textStyle: "bodyMedium"
                color: item._tint
                wrapMode: Text.NoWrap
            }
            OrvaneText {
                objectName: "menuHint"
                Layout.fillWidth: true
                visible: !item.enabled && item.disabledHint.length > 0
                text: item.disabledHint
                textStyle: "bodySmall"
                color: OrvaneTheme.tokens.inkMuted
                wrapMode: Text.NoWrap
            }
        }
    }
}
