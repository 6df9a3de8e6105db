/*
 * Tells QML whether web views may start and settles the certificate errors they hand over. The
 * start answers come straight from the shared environment state. A certificate error is checked
 * for its type, copied into plain facts through its meta-object, given its chain by the glue
 * reader, and judged by shouldAcceptCertificateError(). The verdict then goes back to the engine
 * through settle().
 */
#include "core/webview/web_views_qml.h"

#include "core/kernel_api/tls_trust.h"
#include "core/logging/debug_print.h"
#include "core/webview/certificate_chain_glue.h"
#include "core/webview/extra_ca_check.h"
#include "core/webview/web_view_environment.h"

#include <QMetaMethod>
#include <QMetaProperty>

namespace {

// The error is a gadget of the web engine: its properties and its accept / reject
// methods are reached through its meta-object, its chain through the glue library.
QVariant gadgetProperty(const QVariant& error, const char* name)
{
    const QMetaObject* meta = error.metaType().metaObject();
    const int index = meta ? meta->indexOfProperty(name) : -1;
    // A missing property gives an invalid QVariant, which the callers' conversions turn into 0,
    // false or an empty URL.
    return index < 0 ? QVariant() : meta->property(index).readOnGadget(error.constData());
}

bool settle(QVariant& error, bool accept)
{
    const QMetaObject* meta = error.metaType().metaObject();
    const int index = meta ? meta->indexOfMethod(accept ? "acceptCertificate()" : "rejectCertificate()") : -1;
    return index >= 0 && meta->method(index).invokeOnGadget(error.data());
}

}

bool WebViews::available() const
{
    return webViewEnvironment::shared().has_value();
}

bool WebViews::blockedAsRoot() const
{
    return webViewEnvironment::blockedAsRoot();
}

bool WebViews::answerCertificateError(QVariant error) const
{
    // This must come before the chain is read: the reader casts the raw pointer to this type
    // unchecked, so another type would be undefined behaviour.
    if (qstrcmp(error.metaType().name(), "QWebEngineCertificateError") != 0) {
        debugPrint(QStringLiteral("[webview] not a certificate error: %1")
                       .arg(QString::fromLatin1(error.metaType().name())));
        return false;
    }
    CertificateErrorFacts facts;
    facts.type = gadgetProperty(error, "type").toInt();
    facts.overridable = gadgetProperty(error, "overridable").toBool();
    facts.url = gadgetProperty(error, "url").toUrl();
    QString why;
    const certificateChainGlue::ReadChain readChain = certificateChainGlue::reader(&why);
    if (!readChain)
        why = QStringLiteral("its chain cannot be read (%1)").arg(why);
    // Order matters: the chain has to be in facts before the judgement, and without a reader the
    // error falls through to the refusal.
    if (readChain && readChain(error.constData(), &facts.chain)
        && shouldAcceptCertificateError(facts, extraTrustedCas(), &why)) {
        debugPrint(QStringLiteral("[webview] trusting %1: its certificate leads to an authority given for this run")
                       .arg(facts.url.host()));
        // True only if the accept method was found and invoked.
        return settle(error, true);
    }
    debugPrint(QStringLiteral("[webview] certificate of %1 refused: %2 (%3)")
                   .arg(facts.url.host(), gadgetProperty(error, "description").toString(), why));
    settle(error, false);
    return false;
}
