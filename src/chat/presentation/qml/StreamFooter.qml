import QtQuick
import Orvane.Theme
import Orvane.Chat
import Orvane.Views

// Under a message: a spinner and the live progress while it streams, the finish
// time and the token statistics once it has ended. Its timer only redraws, twice
// a second, and runs only while the message streams.
Column {
    id: footer

    property var message
    property color foreground: OrvaneTheme.tokens.ink
    property date now: new Date()

    readonly property bool streaming: message.streaming === true
    // The live text of a streaming answer, whose row is not redrawn per delta: the
    // length comes from here.
    property var live: null
    readonly property string progress: !streaming ? ""
        : !live ? ChatViewLogic.streamingProgressLabel(message, now)
        : message.streamStartedAt ? ChatViewLogic.liveProgressLabel(message.streamStartedAt, now, live.length) : ""
    readonly property string clock: streaming ? "" : ChatViewLogic.finishedClockLabel(message)
    readonly property string stats: streaming ? "" : ChatViewLogic.completedStatsLabel(message)

    spacing: 0
    visible: streaming || clock.length > 0 || stats.length > 0

    Timer {
        objectName: "footerTimer"
        interval: 500
        repeat: true
        running: footer.streaming
        onTriggered: footer.now = new Date()
    }

    Item { width: 1; height: 6 }
    Row {
        visible: footer.streaming
        spacing: 8
        SpinnerArc {
            width: 12
            height: 12
            stroke: 2
            color: OrvaneTheme.alpha(footer.foreground, 0.6)
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            objectName: "streamProgress"
            visible: footer.progress.length > 0
            text: footer.progress
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: OrvaneTheme.alpha(footer.foreground, 0.6)
        }
    }
    Text {
        objectName: "assistant-bubble-time"
        visible: footer.clock.length > 0
        text: footer.clock
        textFormat: Text.PlainText
        font.pixelSize: 11
        color: OrvaneTheme.alpha(footer.foreground, 0.5)
    }
    Text {
        objectName: "bubbleStats"
        visible: footer.stats.length > 0
        text: footer.stats
        textFormat: Text.PlainText
        font.pixelSize: 11
        color: OrvaneTheme.alpha(footer.foreground, 0.5)
    }
}
