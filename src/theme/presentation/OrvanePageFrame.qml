import QtQuick
import Orvane.Theme

// A full page pushed over the shell: the desktop scaffold with its title, a back
// action, optional trailing actions and the content page frame.
OrvaneDesktopScaffold {
    id: page

    property bool scrollable: false
    property bool expandChild: true
    property bool showBack: true
    property string backTooltip: qsTr("Back")
    default property alias body: frame.content
    signal back()

    leadingActions: [
        OrvaneToolbarIconAction {
            visible: page.showBack
            iconName: "arrow_back"
            tooltip: page.backTooltip
            onClicked: page.back()
        }
    ]

    Keys.onEscapePressed: (event) => {
        if (page.showBack) {
            page.back()
            event.accepted = true
        } else {
            event.accepted = false
        }
    }

    OrvaneContentPageFrame {
        id: frame
        anchors.fill: parent
        title: page.title
        subtitle: page.subtitle
        scrollable: page.scrollable
        expandChild: page.expandChild
        focus: true
    }
}
