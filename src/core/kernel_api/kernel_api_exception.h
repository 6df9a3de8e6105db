#pragma once

#include "core/kernel_api/kernel_api_error_envelope.h"

#include <QString>
#include <exception>
#include <optional>

// Every failure of a kernel request is one of these; the kind is the class.
class KernelApiException : public std::exception {
public:
    KernelApiException(QString message, std::optional<KernelApiErrorEnvelope> envelope = std::nullopt,
        std::optional<int> statusCode = std::nullopt);

    const QString& message() const { return _message; }
    const std::optional<KernelApiErrorEnvelope>& envelope() const { return _envelope; }
    std::optional<int> statusCode() const { return _statusCode; }

    virtual QString className() const { return QStringLiteral("KernelApiException"); }
    QString toString() const;
    const char* what() const noexcept override;

private:
    QString _message;
    std::optional<KernelApiErrorEnvelope> _envelope;
    std::optional<int> _statusCode;
    mutable QByteArray _what;
};

#define ORVANE_KERNEL_EXCEPTION(Name)                                               \
    class Name : public KernelApiException {                                        \
    public:                                                                         \
        using KernelApiException::KernelApiException;                               \
        QString className() const override { return QStringLiteral(#Name); }        \
    };

ORVANE_KERNEL_EXCEPTION(NetworkException)
ORVANE_KERNEL_EXCEPTION(TimeoutException)
ORVANE_KERNEL_EXCEPTION(AuthException)
ORVANE_KERNEL_EXCEPTION(ClientErrorException)
ORVANE_KERNEL_EXCEPTION(ServerErrorException)
ORVANE_KERNEL_EXCEPTION(ContractException)

#undef ORVANE_KERNEL_EXCEPTION

// The server's certificate failed verification. Still a network failure for every
// caller that retries or keeps a session; only the sentence for the user differs.
class CertificateException : public NetworkException {
public:
    using NetworkException::NetworkException;
    QString className() const override { return QStringLiteral("CertificateException"); }
};
