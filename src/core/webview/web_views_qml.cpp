/*
 * Gives QML the state of the web-view environment and settles certificate errors. An error is
 * copied into plain facts, judged by shouldAcceptCertificateError, logged, and then answered on
 * the engine's error object.
 */
#include "core/webview/web_views_qml.h"

#include "core/kernel_api/tls_trust.h"
#include "core/logging/debug_print.h"
#include "core/webview/extra_ca_check.h"
#include "core/webview/web_view_environment.h"

bool WebViews::available() const
{
    return webViewEnvironment::shared().has_value();
}

bool WebViews::blockedAsRoot() const
{
    return webViewEnvironment::blockedAsRoot();
}

bool WebViews::answerCertificateError(QWebEngineCertificateError error) const
{
    const CertificateErrorFacts facts { int(error.type()), error.isOverridable(), error.url(), error.certificateChain() };
    QString why;
    // `why` is filled only on refusal, so just the second log line uses it.
    if (shouldAcceptCertificateError(facts, extraTrustedCas(), &why)) {
        debugPrint(QStringLiteral("[webview] trusting %1: its certificate leads to an authority given for this run")
                       .arg(error.url().host()));
        error.acceptCertificate();
        return true;
    }
    debugPrint(QStringLiteral("[webview] certificate of %1 refused: %2 (%3)")
                   .arg(error.url().host(), error.description(), why));
    error.rejectCertificate();
    return false;
}
