#pragma once

#include <QString>
#include <optional>

// An invitation to a server: https://<host>/i/<token>.
struct InviteUrl {
    QString host;
    QString token;

    QString url() const { return QStringLiteral("https://") + host + QStringLiteral("/i/") + token; }

    // Reads an invite from scanned or pasted text; nothing when it is not one.
    static std::optional<InviteUrl> tryParse(const QString& text);
};
