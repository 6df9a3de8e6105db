import QtQuick
import QtQuick.Controls
import Orvane.Theme
import Orvane.WebView
import Orvane.Visuals

// One visual package in the conversation: a web view whose height follows the
// page, with a spinner until the page says it is ready, or the error card. The web
// view exists only while the visual is on screen: each one costs a set of engine
// processes and tens of megabytes.
Item {
    id: root
    objectName: "interactiveVisualInline"

    // The package's JSON text, or for a legacy block the page's address.
    property string packageText
    property bool legacy: false
    property int readyTimeoutMs: 5000
    readonly property alias controller: ctl
    readonly property bool webViewActive: webLoader.status === Loader.Ready

    // The enclosing scrollable, found once the view sits in the tree.
    property Item _flick: null
    readonly property bool onScreen: {
        if (!root.visible || root.width <= 0)
            return false
        const f = root._flick
        if (!f)
            return true
        // Read so that scrolling and layout changes ask again.
        const scrolled = f.contentY + f.contentHeight + f.height + root.height
        const top = root.mapToItem(f, 0, 0).y
        return scrolled === scrolled && top + root.height > 0 && top < f.height
    }

    implicitHeight: ctl.hasError ? card.implicitHeight : ctl.currentHeight

    function _findFlickable() {
        for (let p = root.parent; p; p = p.parent) {
            if (p.contentY !== undefined && p.flickableDirection !== undefined
                    && p.flickableDirection !== Flickable.HorizontalFlick)
                return p
        }
        return null
    }

    function _forwardScrollToChat(deltaY) {
        const f = root._flick || _findFlickable()
        if (!f)
            return
        // contentY is a screen position whichever way a list lays out its rows, so the
        // page's wheel movement (positive: further down) applies as it is.
        const target = ctl.scrollTarget(f.contentY, deltaY, f.originY, f.originY + f.contentHeight - f.height)
        if (!isNaN(target))
            f.contentY = target
    }

    function _notifyScope() {
        for (let p = root.parent; p; p = p.parent) {
            if (p.isVisualHeightChangeScope === true) {
                p.notifyVisualHeightChanged()
                return
            }
        }
    }

    // CSS reads "#AARRGGBB" as "#RRGGBBAA": colours go over as rgba().
    function _css(c) {
        return "rgba(" + Math.round(c.r * 255) + "," + Math.round(c.g * 255) + "," + Math.round(c.b * 255) + ","
            + Math.round(c.a * 1000) / 1000 + ")"
    }

    function _themeColors() {
        const t = OrvaneTheme.tokens
        return { dark: OrvaneTheme.dark, ink: _css(t.ink), inkMuted: _css(t.inkMuted), accent: _css(t.accent),
                 hairline: _css(t.hairline), surface: _css(t.surfaceRaised), danger: _css(t.danger),
                 success: _css(t.success), warning: _css(t.warning) }
    }

    Component.onCompleted: {
        root._flick = _findFlickable()
        if (root._wanted)
            ctl.attach()
    }
    onParentChanged: root._flick = _findFlickable()

    // The timeout runs while a web view is wanted; where none can start it still
    // runs, and the visual ends in its card.
    readonly property bool _wanted: onScreen && ctl.visualId.length > 0
    on_WantedChanged: _wanted ? ctl.attach() : ctl.detach()

    VisualInlineController {
        id: ctl
        packageText: root.packageText
        legacy: root.legacy
        readyTimeoutMs: root.readyTimeoutMs
        onHeightApplied: root._notifyScope()
        onScrollRequested: (deltaY) => root._forwardScrollToChat(deltaY)
        // A new package lets the old web view go: a fresh one boots with it.
        onAttachedChanged: {
            if (!ctl.attached && root._wanted)
                Qt.callLater(() => { if (root._wanted) ctl.attach() })
        }
    }

    Item {
        anchors.fill: parent
        visible: !ctl.hasError

        // Loaded by address, so that the web engine's views load only with the first visual.
        Loader {
            id: webLoader
            anchors.fill: parent
            active: root._wanted && ctl.attached && !ctl.hasError && WebViews.available
            source: active ? Qt.resolvedUrl("VisualWebView.qml") : ""
            onLoaded: {
                item.controller = ctl
                item.themeColors = Qt.binding(() => root._themeColors())
                item.start()
            }
        }

        BusyIndicator {
            objectName: "visualSpinner"
            anchors.centerIn: parent
            width: 24
            height: 24
            padding: 0
            running: visible
            visible: !ctl.ready
        }
    }

    VisualErrorCard {
        id: card
        width: root.width
        visible: ctl.hasError
        reason: ctl.errorReason
        detail: ctl.errorDetail
    }
}
