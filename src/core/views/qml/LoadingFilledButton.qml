import QtQuick
import QtQuick.Controls
import Orvane.Theme

// A filled button that, while `loading`, is disabled and shows a small spinner instead of its text.
OrvaneButton {
    id: button

    property bool loading: false

    variant: "filled"
    enabled: !loading

    contentItem: Item {
        implicitWidth: loading ? 18 : label.implicitWidth
        implicitHeight: Math.max(18, label.implicitHeight)

        OrvaneText {
            id: label
            anchors.centerIn: parent
            visible: !button.loading
            text: button.text
            textStyle: "labelLarge"
            font.weight: 600
            lineHeight: 1
            wrapMode: Text.NoWrap
            color: button.tint.a > 0 ? button.tintForeground : button.foreground
        }
        BusyIndicator {
            objectName: "loadingSpinner"
            anchors.centerIn: parent
            visible: button.loading
            running: button.loading
            width: 18
            height: 18
            padding: 0
            contentItem: SpinnerArc {
                stroke: 2
                color: "white"
            }
        }
    }
}
