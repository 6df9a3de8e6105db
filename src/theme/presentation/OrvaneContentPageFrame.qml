import QtQuick
import QtQuick.Controls
import Orvane.Theme

// The body of a page inside the window shell: fixed insets, an optional subtitle
// above the content, and either a vertical scroll view at full width or a fill of
// the remaining size (the child stretched to it when `expandChild`).
FocusScope {
    id: frame

    // The page's title, shown by the shell's header.
    property string title
    property string subtitle
    property bool scrollable: false
    property bool expandChild: true
    default property alias content: holder.data

    readonly property real _left: 21
    readonly property real _top: 8
    readonly property real _right: 16
    readonly property real _bottom: 28
    readonly property Item _child: holder.children.length > 0 ? holder.children[0] : null

    Component {
        id: subtitleComponent
        OrvaneText {
            width: Math.min(760, parent ? parent.width - OrvaneTheme.pageHeaderInset : 760)
            x: OrvaneTheme.pageHeaderInset
            text: frame.subtitle
            textStyle: "bodyLarge"
            color: OrvaneTheme.tokens.inkMuted
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        visible: frame.scrollable
        interactive: frame.scrollable
        clip: true
        contentWidth: width
        contentHeight: frame.scrollable ? column.height + frame._top + frame._bottom : height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
    }

    Column {
        id: column
        parent: frame.scrollable ? scroller.contentItem : frame
        x: frame._left
        y: frame._top
        width: frame.width - frame._left - frame._right
        height: frame.scrollable ? implicitHeight : frame.height - frame._top - frame._bottom
        spacing: 0

        Loader {
            id: subtitleLoader
            width: parent.width
            active: frame.subtitle.length > 0
            sourceComponent: subtitleComponent
        }
        Item {
            width: 1
            height: subtitleLoader.active ? 20 : 0
        }
        Item {
            id: holder
            width: column.width
            height: frame.scrollable
                ? (frame._child ? frame._child.implicitHeight : 0)
                : column.height - subtitleLoader.height - (subtitleLoader.active ? 20 : 0)

            // The child always spans the width; it takes the remaining height when asked.
            Binding {
                target: frame._child
                property: "width"
                value: holder.width
                when: frame._child !== null
            }
            Binding {
                target: frame._child
                property: "height"
                value: holder.height
                when: frame._child !== null && !frame.scrollable && frame.expandChild
            }
        }
    }

    // Keyboard scrolling for scrollable frames.
    Keys.onPressed: (event) => {
        if (!frame.scrollable)
            return
        const step = event.key === Qt.Key_PageDown ? scroller.height * 0.9
                   : event.key === Qt.Key_PageUp ? -scroller.height * 0.9 : 0
        if (step !== 0) {
            scroller.contentY = Math.max(0, Math.min(scroller.contentHeight - scroller.height, scroller.contentY + step))
            event.accepted = true
        }
    }
}
