import QtQuick
import QtWebEngine
import QtWebChannel
import Orvane.WebView
import Orvane.Visuals

// The web view of one visual. Pages here are the agent's: they get no windows, no
// clipboard, no storage that outlives the run, and cannot navigate away.
WebEngineView {
    id: web
    objectName: "visualWebView"

    property VisualInlineController controller
    property var themeColors: ({})

    function start() {
        channel.registerObject("orvane_visual", controller.bridge)
        if (controller.remote)
            web.url = controller.remoteUrl
        else
            web.loadHtml(VisualRuntime.combinedPage(), VisualRuntime.baseUrl)
    }

    function _themeScript() {
        return "try { window.OrvaneVisualCommand(" + JSON.stringify({ visualId: controller.visualId, type: "theme",
            theme: web.themeColors }) + "); } catch (e) { }"
    }

    profile: VisualRuntime.webProfile()
    backgroundColor: "transparent"
    settings.javascriptCanOpenWindows: false
    settings.javascriptCanAccessClipboard: false
    settings.javascriptCanPaste: false
    settings.localContentCanAccessFileUrls: false
    settings.localContentCanAccessRemoteUrls: false
    settings.localStorageEnabled: false
    settings.pluginsEnabled: false
    settings.showScrollBars: false
    settings.focusOnNavigationEnabled: false
    settings.playbackRequiresUserGesture: true
    webChannel: WebChannel { id: channel }

    // A visual keeps its size: pinch or Ctrl+wheel zoom is put back at once.
    onZoomFactorChanged: {
        if (web.zoomFactor !== 1.0)
            web.zoomFactor = 1.0
    }
    onThemeColorsChanged: {
        if (controller && !web.loading && !controller.remote)
            web.runJavaScript(_themeScript())
    }
    onLoadingChanged: (request) => {
        if (!controller || request.status !== WebEngineView.LoadSucceededStatus)
            return
        const boot = controller.bootScript()
        if (boot.length > 0)
            web.runJavaScript(_themeScript() + "\n" + boot)
    }
    onNavigationRequested: (request) => {
        if (!controller || !controller.allowNavigation(request.navigationType, request.url))
            request.action = WebEngineNavigationRequest.IgnoreRequest
    }
    // Nothing opens: a request left alone is dropped.
    onNewWindowRequested: (request) => { }
    onJavaScriptDialogRequested: (request) => { request.accepted = true; request.dialogReject() }
    onContextMenuRequested: (request) => { request.accepted = true }
    onFileDialogRequested: (request) => { request.accepted = true; request.dialogReject() }
    onFeaturePermissionRequested: (origin, feature) => web.grantFeaturePermission(origin, feature, false)
    onCertificateError: (error) => WebViews.answerCertificateError(error)
    Component.onDestruction: {
        if (controller)
            web.runJavaScript(controller.disposeScript())
    }
}
