import QtQuick
import Qt5Compat.GraphicalEffects
import Orvane.Theme

// The window frame: a glass window panel, an optional header row of toolbar
// actions and title, the content, and a sidebar that slides in over everything
// as an overlay drawer. Escape or a tap outside the open sidebar asks for dismissal.
FocusScope {
    id: shell

    property string title
    property string subtitle
    default property alias content: contentArea.data
    property Component sidebar: null
    property real sidebarWidth: 220
    property list<Item> leadingActions
    property list<Item> trailingActions
    property bool sidebarVisible: false
    signal dismissRequested()

    readonly property bool narrow: width < 600
    readonly property bool _hasHeader: leadingActions.length > 0 || trailingActions.length > 0
    readonly property bool _headerShown: _hasHeader && !(narrow && sidebarVisible)
    readonly property bool _titled: title.trim().length > 0
    readonly property real _headerTop: 4
    readonly property real headerHeight: (_hasHeader || _titled)
        ? Math.max(_headerTop + 32 + 12, _headerTop + headerRow.height + 12) : 0
    readonly property real effectiveSidebarWidth: narrow ? Math.min(width * 0.86, 280) : sidebarWidth
    readonly property var _t: OrvaneTheme.tokens
    readonly property bool _dark: OrvaneTheme.dark

    // 0 closed .. 1 open; the drawer takes input only when fully open.
    property real _progress: sidebarVisible ? 1 : 0
    Behavior on _progress {
        NumberAnimation { duration: 220; easing.type: Easing.OutCubic }
    }
    readonly property bool sidebarFullyOpen: _progress === 1 && sidebarVisible

    onSidebarVisibleChanged: {
        if (!sidebarVisible && drawer.activeFocus)
            shell.forceActiveFocus()
    }

    Keys.onEscapePressed: (event) => {
        if (sidebarVisible) {
            shell.dismissRequested()
            event.accepted = true
        } else {
            event.accepted = false
        }
    }

    // The window panel.
    Item {
        id: panel
        anchors.fill: parent
        anchors.leftMargin: shell.narrow ? 0 : 12
        anchors.topMargin: shell.narrow ? 0 : 10
        anchors.rightMargin: shell.narrow ? 0 : 12
        anchors.bottomMargin: shell.narrow ? 0 : 14
        readonly property real radius: shell.narrow ? 0 : 20

        RectangularGlow {
            anchors.fill: parent
            anchors.topMargin: 4
            visible: !shell.narrow
            glowRadius: 16
            cornerRadius: panel.radius + glowRadius
            // Faint in light mode: the translucent panel shows the shadow's inner edge.
            color: shell._dark ? Qt.rgba(0, 0, 0, 0.5) : Qt.rgba(0.11, 0.14, 0.25, 0.06)
        }
        Rectangle {
            anchors.fill: parent
            radius: panel.radius
            border.width: shell.narrow ? 0 : 1
            border.color: Qt.rgba(1, 1, 1, shell._dark ? 0.05 : 0.5)
            gradient: Gradient {
                GradientStop { position: 0; color: shell._t.windowTop }
                GradientStop { position: 0.48; color: OrvaneTheme.mix(shell._t.windowTop, shell._t.windowBottom, 0.48) }
                GradientStop { position: 1; color: shell._t.windowBottom }
            }
        }

        Item {
            id: contentArea
            anchors.fill: parent
            anchors.leftMargin: shell.narrow ? 0 : 16
            anchors.rightMargin: shell.narrow ? 0 : 16
            anchors.bottomMargin: shell.narrow ? 0 : 16
            anchors.topMargin: (shell.narrow ? 0 : 8) + shell.headerHeight
        }

        Item {
            id: headerRow
            x: shell.narrow ? 12 : 16
            y: shell._headerTop
            width: panel.width - 2 * x
            height: Math.max(32, titleColumn.implicitHeight)
            visible: shell._headerShown || (!shell._hasHeader && shell._titled)

            Row {
                id: leadingRow
                spacing: 8
                anchors.verticalCenter: parent.verticalCenter
                children: shell.leadingActions
            }
            Column {
                id: titleColumn
                x: leadingRow.width + (shell.leadingActions.length > 0 ? 12 : 0)
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(720, headerRow.width - x - trailingRow.width - 12)
                visible: shell._titled
                OrvaneText {
                    width: parent.width
                    text: shell.title
                    font.pixelSize: shell.narrow ? 18 : 24
                    font.weight: 800
                    font.letterSpacing: shell.narrow ? -0.2 : -0.55
                    lineHeight: 1.15
                    maximumLineCount: shell.narrow ? 4 : 2
                    elide: Text.ElideRight
                }
                OrvaneText {
                    width: parent.width
                    visible: shell.subtitle.length > 0
                    text: shell.subtitle
                    textStyle: "bodySmall"
                    color: shell._t.inkMuted
                }
            }
            Row {
                id: trailingRow
                spacing: 8
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                children: shell.trailingActions
            }
        }
    }

    // Taps outside the open sidebar dismiss it.
    MouseArea {
        id: dismissLayer
        anchors.fill: parent
        visible: shell.sidebarVisible
        acceptedButtons: Qt.AllButtons
        onClicked: shell.dismissRequested()
        onWheel: (wheel) => wheel.accepted = true
    }

    FocusScope {
        id: drawer
        objectName: "shellDrawer"
        readonly property real _baseX: shell.narrow ? 8 : panel.x + 8
        x: _baseX - 28 * (1 - shell._progress)
        y: shell.narrow ? 8 : panel.y + 8 + shell.headerHeight
        width: shell.effectiveSidebarWidth
        height: shell.narrow ? shell.height - 16 : panel.height - 16 - shell.headerHeight
        opacity: shell._progress
        visible: shell._progress > 0
        enabled: shell.sidebarFullyOpen
        // Keyboard users land in the sidebar once it is open.
        onEnabledChanged: {
            if (enabled)
                forceActiveFocus(Qt.OtherFocusReason)
        }

        RectangularGlow {
            anchors.fill: parent
            glowRadius: 14
            cornerRadius: 14 + glowRadius
            color: shell._dark ? Qt.rgba(0, 0, 0, 0.55) : Qt.rgba(0.11, 0.14, 0.25, 0.14)
        }
        Rectangle {
            anchors.fill: parent
            radius: 14
            border.width: 1
            border.color: shell._t.hairline
            gradient: Gradient {
                GradientStop { position: 0; color: shell._t.sidebarTop }
                GradientStop { position: 1; color: shell._t.sidebarBottom }
            }
        }
        // Clicks on the drawer itself never reach the dismiss layer.
        MouseArea {
            anchors.fill: parent
        }
        Loader {
            anchors.fill: parent
            anchors.margins: 8
            sourceComponent: shell.sidebar
            focus: true
        }
    }
}
