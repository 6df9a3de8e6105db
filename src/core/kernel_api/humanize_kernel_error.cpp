/*
 * Chooses the user's sentence by testing the exception's class, and passes on the server's own
 * words only for client and auth errors. The exception_ptr overload rethrows its error to reach
 * the same tests. Whatever matches no test gets the general sentence.
 */
#include "core/kernel_api/humanize_kernel_error.h"

#include "core/kernel_api/kernel_api_exception.h"

namespace {

QString unknown(const AppLocalizations* l10n)
{
    return pickText(l10n, QStringLiteral("Something went wrong. Please try again."), QStringLiteral("出现问题，请稍后重试。"));
}

// The server's message is shown as sent, not translated; a missing envelope or a blank message
// falls back to the general sentence.
QString _serverMessageOrUnknown(const KernelApiException& e, const AppLocalizations* l10n)
{
    if (e.envelope() && !e.envelope()->message.trimmed().isEmpty())
        return e.envelope()->message;
    return unknown(l10n);
}

} // namespace

QString humanizeKernelError(const std::exception& error, const AppLocalizations* l10n)
{
    if (dynamic_cast<const ContractException*>(&error))
        return unknown(l10n);
    if (dynamic_cast<const ServerErrorException*>(&error))
        return pickText(l10n, QStringLiteral("Something went wrong on the server. Try again."), QStringLiteral("服务器出现问题，请稍后重试。"));
    if (auto* e = dynamic_cast<const ClientErrorException*>(&error))
        return _serverMessageOrUnknown(*e, l10n);
    if (auto* e = dynamic_cast<const AuthException*>(&error))
        return _serverMessageOrUnknown(*e, l10n);
    // Must stay ahead of the NetworkException test: CertificateException derives from it and would
    // get the connection sentence.
    if (dynamic_cast<const CertificateException*>(&error))
        return pickText(l10n, QStringLiteral("The server's certificate is not trusted."), QStringLiteral("服务器的证书不受信任。"));
    if (dynamic_cast<const TimeoutException*>(&error) || dynamic_cast<const NetworkException*>(&error))
        return pickText(l10n, QStringLiteral("Can't reach the server. Check your connection."), QStringLiteral("无法连接服务器，请检查网络连接。"));
    return unknown(l10n);
}

QString humanizeKernelError(std::exception_ptr error, const AppLocalizations* l10n)
{
    try {
        // Rethrowing a null pointer is undefined, so null skips to the general sentence.
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return humanizeKernelError(e, l10n);
    } catch (...) {
    }
    return unknown(l10n);
}
