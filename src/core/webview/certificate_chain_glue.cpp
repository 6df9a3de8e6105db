// The one thing the app needs from the web engine's C++ API: the chain of a
// certificate error, which its QML type does not expose. Built as a small shared
// library of its own so that the app does not link the web engine; it is loaded
// when the first certificate error arrives, and then the engine is loaded already.
#include "core/webview/certificate_chain_glue.h"

#include <QtWebEngineCore/qwebenginecertificateerror.h>

extern "C" Q_DECL_EXPORT bool orvane_certificate_chain(const void* error, QList<QSslCertificate>* chain)
{
    if (!error || !chain)
        return false;
    *chain = static_cast<const QWebEngineCertificateError*>(error)->certificateChain();
    return true;
}
