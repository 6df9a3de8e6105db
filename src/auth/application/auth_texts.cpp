/*
 * Maps the kernel's machine codes to sentences in the user's language through two chains of exact,
 * case-sensitive comparisons. They differ in how they end: a refused sign-in or sign-up can yield
 * nothing, which leaves the wording to the caller, while an ended session falls through to a
 * general sentence.
 */
#include "auth/application/auth_texts.h"

#include "auth/domain/password_policy.h"

namespace authTexts {

std::optional<QString> forErrorCode(const QString& code, const AppLocalizations& l)
{
    if (code == QLatin1String("auth.invalid_credentials"))
        return l.pick(QStringLiteral("Wrong email or password"), QStringLiteral("邮箱或密码错误"));
    if (code == QLatin1String("invalid_email"))
        return l.pick(QStringLiteral("Enter a valid email address"), QStringLiteral("请输入有效的邮箱地址"));
    // Each arg call fills the lowest-numbered marker left, so the minimum must come first and both
    // languages need %1 and %2. The limits come from passwordPolicy, so the text follows a change
    // there.
    if (code == QLatin1String("weak_password"))
        return l.pick(QStringLiteral("Passwords need %1 to %2 characters"), QStringLiteral("密码长度须为 %1 到 %2 个字符"))
            .arg(passwordPolicy::kMinLength)
            .arg(passwordPolicy::kMaxLength);
    if (code == QLatin1String("invalid_display_name"))
        return l.pick(QStringLiteral("A name has at most 100 characters"), QStringLiteral("昵称最多 100 个字符"));
    if (code == QLatin1String("email_already_registered"))
        return l.pick(QStringLiteral("This email is already registered"), QStringLiteral("该邮箱已注册"));
    if (code == QLatin1String("rate_limited") || code == QLatin1String("auth_throttled"))
        return l.pick(QStringLiteral("Too many attempts. Please try again later."), QStringLiteral("请稍后再试"));
    // _localizedAuthError then falls back to humanizeKernelError.
    return std::nullopt;
}

QString sessionEnded(const QString& code, const AppLocalizations& l)
{
    if (code == QLatin1String("auth.refresh_token_expired"))
        return l.pick(QStringLiteral("Your sign-in has expired. Please sign in again."), QStringLiteral("登录已过期，请重新登录。"));
    if (code == QLatin1String("auth.session_revoked"))
        return l.pick(QStringLiteral("You were signed out on the server, for example after a password change or an account deletion. Please sign in again."),
            QStringLiteral("您已在服务器端被退出登录（例如密码已更改或账户已注销），请重新登录。"));
    if (code == QLatin1String("auth.refresh_token_reused"))
        return l.pick(QStringLiteral("Your sign-in was ended for safety because its token was used twice. Please sign in again."),
            QStringLiteral("登录凭据被重复使用，为安全起见已结束登录，请重新登录。"));
    // Also reached by codes made on the client, such as jwt_parse_failed for a token that could
    // not be decoded.
    return l.pick(QStringLiteral("You have been signed out. Please sign in again."), QStringLiteral("您已退出登录，请重新登录。"));
}

} // namespace authTexts
