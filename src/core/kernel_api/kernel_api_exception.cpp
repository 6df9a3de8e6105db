/*
 * Stores what is known of a failure and formats it through the virtual className(), as in
 * "AuthException(x: y) [HTTP 401]".
 */
#include "core/kernel_api/kernel_api_exception.h"

KernelApiException::KernelApiException(QString message, std::optional<KernelApiErrorEnvelope> envelope,
    std::optional<int> statusCode)
    : _message(std::move(message))
    , _envelope(std::move(envelope))
    , _statusCode(statusCode)
{
}

QString KernelApiException::toString() const
{
    QString text = className() + QLatin1Char('(') + (_envelope ? _envelope->code : QStringLiteral("kernel_api.unknown"))
        + QStringLiteral(": ") + _message + QLatin1Char(')');
    if (_statusCode)
        text += QStringLiteral(" [HTTP ") + QString::number(*_statusCode) + QLatin1Char(']');
    return text;
}

const char* KernelApiException::what() const noexcept
{
    // Kept in a member because the returned pointer must stay valid after the call; the next
    // what() replaces it.
    _what = toString().toUtf8();
    return _what.constData();
}
