/*
 * Accepts text only when all of it, apart from surrounding white space, is an https invite.
 */
#include "onboarding/domain/invite_url.h"

#include <QRegularExpression>

std::optional<InviteUrl> InviteUrl::tryParse(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^https://([A-Za-z0-9.\\-]+(?::[0-9]{1,5})?)/i/([A-Za-z0-9_\\-]+)/?$"));
    const auto match = re.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return InviteUrl { match.captured(1), match.captured(2) };
}
