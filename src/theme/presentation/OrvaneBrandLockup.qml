import QtQuick
import QtQuick.Layouts
import Orvane.Theme

// Mark, name and tagline; optionally a subtitle and a row of pills.
ColumnLayout {
    id: lockup

    property string title: "Orvane"
    property string subtitle
    property var pills: []
    property bool compact: false
    // Qt.AlignLeft or Qt.AlignHCenter.
    property int alignment: Qt.AlignLeft

    readonly property int _textAlign: alignment === Qt.AlignHCenter ? Text.AlignHCenter : Text.AlignLeft

    spacing: 0

    RowLayout {
        Layout.alignment: lockup.alignment
        spacing: lockup.compact ? 14 : 18

        OrvaneBrandMark {
            size: lockup.compact ? 64 : 88
            glow: true
        }
        ColumnLayout {
            spacing: 4
            OrvaneText {
                text: lockup.title
                textStyle: "displaySmall"
                font.weight: 600
                wrapMode: Text.NoWrap
            }
            OrvaneText {
                // The tagline is the same in every language.
                text: "The Enterprise AI Operating System"
                textStyle: "bodyMedium"
                color: OrvaneTheme.tokens.inkMuted
            }
        }
    }

    OrvaneText {
        Layout.topMargin: 10
        Layout.fillWidth: true
        visible: lockup.subtitle.length > 0
        text: lockup.subtitle
        textStyle: "bodyLarge"
        color: OrvaneTheme.tokens.inkMuted
        horizontalAlignment: lockup._textAlign
    }

    Flow {
        Layout.topMargin: lockup.compact ? 12 : 16
        Layout.fillWidth: true
        visible: lockup.pills.length > 0
        spacing: 8
        layoutDirection: Qt.LeftToRight
        Repeater {
            model: lockup.pills
            delegate: OrvanePill {
                required property var modelData
                text: modelData
            }
        }
    }
}
