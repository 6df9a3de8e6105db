/*
 * Decides whether a certificate error may be overridden because the chain ends at one of the extra
 * authorities. shouldAcceptCertificateError first filters on the error's kind, then chainLeadsToCa
 * has OpenSSL verify the chain against a store built from those authorities alone. Each refusal
 * goes through fail(), which records the reason.
 */
#include "core/webview/extra_ca_check.h"

#include <QHostAddress>
#include <memory>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

namespace {

constexpr int authorityInvalid = -202;

struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};
struct StoreFree {
    void operator()(X509_STORE* s) const { X509_STORE_free(s); }
};
struct CtxFree {
    void operator()(X509_STORE_CTX* c) const { X509_STORE_CTX_free(c); }
};
struct StackFree {
    void operator()(STACK_OF(X509) * s) const { sk_X509_pop_free(s, X509_free); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;

// Goes through DER to get from Qt's type to OpenSSL's; the result is null when the bytes do not
// parse, so callers check it.
X509Ptr toX509(const QSslCertificate& cert)
{
    const QByteArray der = cert.toDer();
    // d2i_X509 moves the pointer it is given past what it read, hence a separate variable.
    const auto* data = reinterpret_cast<const unsigned char*>(der.constData());
    return X509Ptr(d2i_X509(nullptr, &data, der.size()));
}

// Returns false so that a caller can record the reason and leave in one statement; `why` stays
// untouched on success.
bool fail(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}

} // namespace

bool chainLeadsToCa(const QList<QSslCertificate>& chain, const QString& host, const QList<QSslCertificate>& cas,
    QString* why)
{
    if (chain.isEmpty())
        return fail(why, QStringLiteral("no certificate presented"));
    if (cas.isEmpty())
        return fail(why, QStringLiteral("no extra authority trusted"));
    if (host.isEmpty())
        return fail(why, QStringLiteral("no host"));

    std::unique_ptr<X509_STORE, StoreFree> store(X509_STORE_new());
    for (const QSslCertificate& ca : cas) {
        // The store takes its own reference, so x can drop its one at the end of each round. One
        // unreadable authority fails the whole check.
        X509Ptr x = toX509(ca);
        if (!x || X509_STORE_add_cert(store.get(), x.get()) != 1)
            return fail(why, QStringLiteral("unreadable authority"));
    }
    X509Ptr leaf = toX509(chain.first());
    if (!leaf)
        return fail(why, QStringLiteral("unreadable certificate"));
    std::unique_ptr<STACK_OF(X509), StackFree> intermediates(sk_X509_new_null());
    // Entry 0 is the server's own certificate, so the rest start at 1. They only help to build a
    // path and are not trusted themselves: a chain of three puts entries 1 and 2 here.
    for (qsizetype i = 1; i < chain.size(); ++i) {
        X509Ptr x = toX509(chain[i]);
        if (!x)
            return fail(why, QStringLiteral("unreadable certificate"));
        // The stack now owns the certificate and StackFree frees it; without release() it would be
        // freed twice.
        sk_X509_push(intermediates.get(), x.release());
    }

    // Declared last so that it is destroyed first: the context keeps plain pointers to the store,
    // leaf and intermediates.
    std::unique_ptr<X509_STORE_CTX, CtxFree> ctx(X509_STORE_CTX_new());
    if (X509_STORE_CTX_init(ctx.get(), store.get(), leaf.get(), intermediates.get()) != 1)
        return fail(why, QStringLiteral("cannot verify"));
    X509_STORE_CTX_set_purpose(ctx.get(), X509_PURPOSE_SSL_SERVER);
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(ctx.get());
    const QByteArray hostBytes = host.toUtf8();
    const bool isIp = !QHostAddress(host).isNull();
    const int hostSet = isIp ? X509_VERIFY_PARAM_set1_ip_asc(param, hostBytes.constData())
                             : X509_VERIFY_PARAM_set1_host(param, hostBytes.constData(), size_t(hostBytes.size()));
    if (hostSet != 1)
        return fail(why, QStringLiteral("bad host ") + host);
    if (X509_verify_cert(ctx.get()) != 1)
        return fail(why, QString::fromUtf8(X509_verify_cert_error_string(X509_STORE_CTX_get_error(ctx.get()))));
    return true;
}

bool shouldAcceptCertificateError(const CertificateErrorFacts& error, const QList<QSslCertificate>& extraCas, QString* why)
{
    if (error.type != authorityInvalid)
        return fail(why, QStringLiteral("not an untrusted-issuer error (%1)").arg(error.type));
    if (!error.overridable)
        return fail(why, QStringLiteral("the engine does not allow an exception here"));
    if (error.url.scheme() != QLatin1String("https"))
        return fail(why, QStringLiteral("not https"));
    return chainLeadsToCa(error.chain, error.url.host(), extraCas, why);
}
