/*
 * Serves two fixed HTML pages and a health answer. addPolicyPages registers the three routes as
 * open, and their handlers read nothing from the call. Each request for a page joins a constant
 * text to the shared frame that page() supplies, so there is no state to keep between requests.
 */
#include "http/policy_pages.h"

#include "http/http_router.h"

namespace {

// Title and body go into the frame as they are, without escaping, so both must already be valid
// HTML in UTF-8. The callers in this file pass literals only.
QByteArray page(const char* title, const char* body)
{
    QByteArray html = R"(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>)";
    html += title;
    html += R"(</title>
<style>
body { font: 15px/1.6 system-ui, sans-serif; max-width: 46rem; margin: 2rem auto; padding: 0 1.2rem; color: #1d1f24; background: #fff; }
h1 { font-size: 1.6rem; } h2 { font-size: 1.15rem; margin-top: 1.8rem; }
@media (prefers-color-scheme: dark) { body { color: #e6e7ea; background: #15171b; } }
</style></head><body>
)";
    html += body;
    html += "\n</body></html>\n";
    return html;
}

// The raw string ends at the first parenthesis directly followed by a double quote, so the text
// may use either character but not that pair. The Chinese section is a summary of the English one;
// a change of substance has to be made in both.
const char* const kPrivacy = R"(<h1>Privacy Policy</h1>
<p>Effective 1 January 2026. This server keeps only what it needs to run your conversations with the agent.</p>
<h2>What we store</h2>
<ul>
<li>Your account: e-mail address, display name, role, and a salted Argon2id hash of your password (never the password itself).</li>
<li>Your sign-ins: when they started and whether they ended. Refresh tokens are stored only as hashes.</li>
<li>Your conversations: the messages you send (including an attached image), the agent's answers, its tool calls and results.</li>
<li>Token usage per day and month, to show your quota.</li>
</ul>
<h2>What we do not do</h2>
<p>We do not sell your data, show advertising or share your conversations with third parties.</p>
<h2>Deleting your data</h2>
<p>You can delete a conversation at any time. Deleting your account ends every sign-in at once; after a grace period
the account and everything it owns are removed for good. Signing in with "restore" during the grace period keeps it.</p>
<h2 lang="zh">隐私政策（摘要）</h2>
<p lang="zh">本服务仅保存运行对话所需的数据：账户信息（邮箱、显示名称、密码的加盐哈希）、登录记录、对话内容和用量统计。
我们不出售数据，不投放广告。您可随时删除对话；删除账户后所有登录立即失效，宽限期结束后数据将被永久删除。</p>)";

// The same rules hold here as for kPrivacy: HTML for the inside of the body element, with a
// Chinese summary to keep in step.
const char* const kTerms = R"(<h1>Terms of Service</h1>
<p>Effective 1 January 2026. By using this server you agree to these terms.</p>
<h2>Your account</h2>
<p>Keep your password to yourself. Tenant administrators can create, change and remove the accounts of their tenant.</p>
<h2>Acceptable use</h2>
<p>Do not use the agent to break the law, to attack other systems or to harm other people.</p>
<h2>The service</h2>
<p>Answers are produced automatically and can be wrong; check anything that matters. The service is provided as is,
and may change or pause for maintenance.</p>
<h2 lang="zh">用户协议（摘要）</h2>
<p lang="zh">请妥善保管密码。不得利用本服务从事违法活动或攻击其他系统。智能体的回答由程序自动生成，可能有误，请自行核实重要信息。</p>)";

} // namespace

void addPolicyPages(HttpRouter& router)
{
    using M = QHttpServerRequest::Method;
    using A = HttpRouter::Access;
    router.add(M::Get, QStringLiteral("/privacy"), A::open, [](HttpCall&) { return HttpReply::html(page("Privacy Policy", kPrivacy)); });
    router.add(M::Get, QStringLiteral("/terms"), A::open, [](HttpCall&) { return HttpReply::html(page("Terms of Service", kTerms)); });
    // The answer is a constant and touches no store, so it shows that requests are being served
    // and says nothing about the state of the database.
    router.add(M::Get, QStringLiteral("/healthz"), A::open, [](HttpCall&) { return HttpReply::json(Json { { "status", "ok" } }); });
}
