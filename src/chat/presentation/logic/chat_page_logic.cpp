/*
 * Decides whether the composer has something to send and which connection banner to show, from
 * plain values and without state.
 */
#include "chat/presentation/logic/chat_page_logic.h"

bool composerHasSendableContent(const QString& text, bool hasImage)
{
    return hasImage || !text.trimmed().isEmpty();
}

// Only the "error" state looks at the cause. "auth_rejected" is matched as a prefix, so text may
// follow it, while "no_token" must match exactly. Any other cause, or none, means unreachable. An
// expired sign-in is the one error without a retry.
std::optional<ConnectivityBanner> connectivityBanner(const QString& state, const std::optional<QString>& lastError)
{
    using Kind = ConnectivityBanner::Kind;
    if (state == QLatin1String("connecting") || state == QLatin1String("closed"))
        return ConnectivityBanner { Kind::reconnecting, false, false };
    if (state == QLatin1String("refreshingAuth"))
        return ConnectivityBanner { Kind::refreshing, false, false };
    if (state != QLatin1String("error"))
        return std::nullopt;
    const QString cause = lastError.value_or(QString());
    if (cause.startsWith(QLatin1String("auth_rejected")))
        return ConnectivityBanner { Kind::expired, true, false };
    if (cause == QLatin1String("no_token"))
        return ConnectivityBanner { Kind::lost, true, true };
    return ConnectivityBanner { Kind::unreachable, true, true };
}

QString connectivityBannerKindName(ConnectivityBanner::Kind kind)
{
    using Kind = ConnectivityBanner::Kind;
    switch (kind) {
    case Kind::reconnecting: return QStringLiteral("reconnecting");
    case Kind::refreshing: return QStringLiteral("refreshing");
    case Kind::expired: return QStringLiteral("expired");
    case Kind::lost: return QStringLiteral("lost");
    case Kind::unreachable: return QStringLiteral("unreachable");
    }
    // Reached only by a value outside the enum; the switch has no default, so compilers can warn
    // about an unhandled kind.
    return {};
}
