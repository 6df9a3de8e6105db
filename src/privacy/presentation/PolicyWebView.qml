import QtQuick
import QtWebEngine
import Orvane.WebView

// The policy page's web view. Loaded by address from PolicyViewerPage, so the web
// engine's views load only when a policy page is opened.
WebEngineView {
    objectName: "policyWebView"

    signal failed()

    onLoadingChanged: (request) => {
        if (request.status === WebEngineView.LoadFailedStatus)
            failed()
    }
    onCertificateError: (error) => WebViews.answerCertificateError(error)
}
