/*
 * Turns client frames into actions: each text is parsed, held back until the connection is
 * authenticated, and routed by its type to one handler. Handlers check the frame's members before
 * they change anything, and report a broken rule by throwing FrameError or by sending an error
 * event themselves. A new or edited message passes ownership, busy and quota checks, is stored and
 * announced through the hub, and only then starts the agent.
 */
#include "ws/ws_dispatcher.h"

#include "core/json/outside_json.h"

#include "agent/agent_run.h"
#include "agent/demo_agent.h"
#include "agent/wechat_linker.h"
#include "http/request_auth.h"
#include "kernel_options.h"
#include "store/conversation_store.h"
#include "store/usage_store.h"
#include "ws/frame_fields.h"
#include "ws/ws_connection.h"
#include "ws/ws_hub.h"

#include <cstdio>

namespace {
// Compared with QString::size, which counts UTF-16 code units, so an emoji outside the basic plane
// counts as two.
constexpr int kMaxTextLength = 100'000;
} // namespace

WsDispatcher::WsDispatcher(KernelContext& ctx, WsHub& hub, DemoAgent& agent, WechatLinker& wechat, QObject* parent)
    : QObject(parent)
    , _ctx(ctx)
    , _hub(hub)
    , _agent(agent)
    , _wechat(wechat)
    , _rejectAuthLeft(ctx.options.faultRejectAuth)
    , _closeOnAuthLeft(ctx.options.faultCloseOnAuth)
{
    connect(&hub, &WsHub::frame, this, &WsDispatcher::_onFrame);
    connect(&hub, &WsHub::binary, this, &WsDispatcher::_onBinary);
}

void WsDispatcher::_onBinary(WsConnection* c)
{
    if (!c->authed()) {
        c->send(errorEvent(QStringLiteral("auth_required"), QStringLiteral("The first frame must be auth")));
        c->close(QStringLiteral("auth required"));
        return;
    }
    // Once authenticated, a client gets only this error and the connection stays open.
    c->send(errorEvent(QStringLiteral("invalid_frame"), QStringLiteral("Frames are JSON text")));
}

void WsDispatcher::_onFrame(WsConnection* c, const QString& text)
{
    const Json frame = json::parseOutside(text.toStdString()).value;
    // Text that failed to parse is a discarded value; it leaves type empty, just as a frame
    // without a string type does.
    const auto type = frame.is_discarded() ? std::nullopt : json::string(frame, "type");
    // An empty optional is unequal to any value, so unreadable text from an unauthenticated client
    // also ends here and closes the connection, ahead of the milder answer below.
    if (!c->authed() && type != QStringLiteral("auth")) {
        c->send(errorEvent(QStringLiteral("auth_required"), QStringLiteral("The first frame must be auth")));
        c->close(QStringLiteral("auth required"));
        return;
    }
    if (!type) {
        c->send(errorEvent(QStringLiteral("invalid_frame"), QStringLiteral("A frame is a JSON object with a string 'type'")));
        return;
    }
    // An exception does not close the connection. A FrameError reaches the client with its own
    // code and text; the text of any other standard exception goes to stderr, and the client gets
    // a general message.
    try {
        if (*type == QLatin1String("auth"))
            _auth(c, frame);
        else if (*type == QLatin1String("start_session"))
            _startSession(c, frame);
        else if (*type == QLatin1String("resume_session"))
            _resumeSession(c, frame);
        else if (*type == QLatin1String("user_input"))
            _userInput(c, frame);
        else if (*type == QLatin1String("cancel"))
            _cancel(c, frame);
        else if (*type == QLatin1String("edit_user_message"))
            _editUserMessage(c, frame);
        else if (*type == QLatin1String("permission_response"))
            _permissionResponse(c, frame);
        else if (*type == QLatin1String("question_response"))
            _questionResponse(c, frame);
        else if (*type == QLatin1String("wechat_connect_init"))
            _wechatInit(c);
        else if (*type == QLatin1String("wechat_config_update"))
            _wechatConfigUpdate(c, frame);
        else
            c->send(errorEvent(QStringLiteral("unknown_event"), QStringLiteral("Unknown event type: %1").arg(type->left(64))));
    } catch (const FrameError& e) {
        c->send(errorEvent(e.code, e.message, e.sessionId));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[orvane-kernel] socket frame failed: %s\n", e.what());
        c->send(errorEvent(QStringLiteral("internal_error"), QStringLiteral("Something went wrong on the server")));
    }
}

void WsDispatcher::_auth(WsConnection* c, const Json& frame)
{
    // Both fault counters belong to the dispatcher, so they run down across connections, closing
    // before refusing: with one of each, the first auth frame is cut off, the second is refused
    // and the third is really checked.
    if (_closeOnAuthLeft > 0) {
        --_closeOnAuthLeft;
        // Code 0 selects a drop without a closing handshake.
        if (_ctx.options.faultCloseCode != 0)
            c->close(_ctx.options.faultCloseCode, QStringLiteral("Sign-in revoked (test fault)"));
        else
            c->abort();
        return;
    }
    if (_rejectAuthLeft > 0) {
        --_rejectAuthLeft;
        c->send(errorEvent(QStringLiteral("invalid_token"), QStringLiteral("The access token was refused")));
        return;
    }
    const auto token = json::string(frame, "token");
    // A missing token yields a default TokenCheck, so a missing and a bad token share the refusal
    // below.
    const TokenCheck check = token ? checkAccessToken(_ctx, *token) : TokenCheck {};
    // The refusal leaves the connection open, so a client can try another token until the auth
    // deadline passes.
    if (!check.context) {
        c->send(errorEvent(QStringLiteral("invalid_token"),
            check.message.isEmpty() ? QStringLiteral("An auth frame carries the access token") : check.message));
        return;
    }
    // The context is set before the connection is registered, so its identity is already there for
    // the hub to read.
    c->setAuth(*check.context);
    _hub.registerAuthed(c);
    const IdentityRow& who = check.context->identity;
    c->send(Json { { "type", "auth_ack" }, { "tenantId", toStd(who.tenantId) }, { "principal", toStd(who.id) } });
    // The two tool servers of the demo agent.
    c->send(Json { { "type", "mcp_status" }, { "sessionId", "" }, { "server", "web-search" }, { "status", "connected" } });
    c->send(Json { { "type", "mcp_status" }, { "sessionId", "" }, { "server", "workspace-files" }, { "status", "connected" } });
}

namespace {
// The caller's own, not deleted conversation; anything else is not found.
std::optional<ConversationRow> ownConversation(KernelContext& ctx, WsConnection* c, const QString& id)
{
    auto row = ctx.conversations.get(id);
    // Missing, foreign and deleted conversations give the same result, so an answer does not tell
    // a caller that someone else's conversation exists.
    if (!row || row->identityId != c->identityId() || row->deleted())
        return std::nullopt;
    return row;
}

FrameError notFound(const QString& sid)
{
    return FrameError { QStringLiteral("session_not_found"), QStringLiteral("No such conversation"), sid };
}
}

void WsDispatcher::_startSession(WsConnection* c, const Json& frame)
{
    const QString sid = sessionIdOf(frame);
    // The client chooses the id. An id already in use is accepted only for the caller's own live
    // conversation, which makes the frame repeatable; a deleted one is reported as not found
    // rather than created again.
    if (const auto existing = _ctx.conversations.get(sid)) {
        if (!ownConversation(_ctx, c, sid))
            throw notFound(sid);
    } else {
        _ctx.conversations.create(sid, c->identityId(), c->auth().identity.tenantId, {}, nowMs());
    }
    c->subscriptions.insert(sid);
    c->send(Json { { "type", "session_ready" }, { "sessionId", toStd(sid) } });
}

void WsDispatcher::_resumeSession(WsConnection* c, const Json& frame)
{
    const QString sid = sessionIdOf(frame);
    const auto after = optionalString(frame, "afterUuid", sid);
    const auto row = ownConversation(_ctx, c, sid);
    if (!row)
        throw notFound(sid);
    c->subscriptions.insert(sid);
    Json out = Json::object();
    out["type"] = "session_resumed";
    out["sessionId"] = toStd(sid);
    // An unknown afterUuid, or one from another conversation, is no error: the client gets the
    // full count, and the absence of deltaFromUuid shows that it is not a delta.
    const auto entry = after ? _ctx.conversations.entry(*after) : std::nullopt;
    if (entry && entry->conversationId == sid) {
        out["messageCount"] = _ctx.conversations.countAfter(sid, entry->seq);
        out["deltaFromUuid"] = toStd(*after);
    } else {
        out["messageCount"] = row->messageCount;
    }
    c->send(out);
}

// Sends the refusal itself, so callers just return on false. Usage is only read here; nothing is
// reserved for the coming answer.
bool WsDispatcher::_quotaAllows(WsConnection* c, const QString& conversationId)
{
    const qint64 now = nowMs();
    const QString id = c->identityId();
    struct Period {
        const char* kind;
        qint64 from;
        qint64 reset;
        qint64 limit;
    };
    // One value of now gives all bounds, so they belong together. The day comes first, so it is
    // the one reported when both quotas are used up.
    const Period periods[] = {
        { "day", UsageStore::startOfDay(now), UsageStore::startOfNextDay(now), _ctx.options.dayTokenLimit },
        { "month", UsageStore::startOfMonth(now), UsageStore::startOfNextMonth(now), _ctx.options.monthTokenLimit },
    };
    for (const Period& p : periods) {
        const qint64 used = _ctx.usage.usedSince(id, p.from);
        // Reaching the limit already refuses: with a limit of 1000, 999 used tokens pass and 1000
        // do not. A limit of 0 refuses every message.
        if (used < p.limit)
            continue;
        Json e = errorEvent(QStringLiteral("quota_exceeded"), QStringLiteral("The token quota of this %1 is used up").arg(QLatin1String(p.kind)),
            conversationId);
        e["kind"] = p.kind;
        e["used"] = used;
        e["limit"] = p.limit;
        e["resetAt"] = toStd(isoTime(p.reset));
        // At 23:00 UTC the wait for the day quota is 3,600,000 ms.
        e["retryAfterMs"] = p.reset - now;
        c->send(e);
        return false;
    }
    return true;
}

void WsDispatcher::_startAnswer(WsConnection* c, const QString& conversationId, const QString& text, const QString& locale,
    const Json& attachments)
{
    RunRequest request;
    request.identityId = c->identityId();
    request.tenantId = c->auth().identity.tenantId;
    request.conversationId = conversationId;
    request.text = text;
    request.locale = locale;
    // The request carries the image's type and decoded size, not its data; the Base64 text is
    // decoded here just to measure it.
    if (!attachments.empty()) {
        request.attachmentMime = json::string(attachments[0], "mime").value_or(QString());
        const auto bytes = QByteArray::fromBase64(QByteArray::fromStdString(attachments[0].value("dataBase64", std::string())));
        request.attachmentBytes = bytes.size();
    }
    _agent.start(request);
}

void WsDispatcher::_userInput(WsConnection* c, const Json& frame)
{
    const QString sid = sessionIdOf(frame);
    const QString text = requiredString(frame, "text", sid);
    const auto messageId = optionalString(frame, "messageId", sid);
    const auto locale = optionalString(frame, "locale", sid);
    QString mime;
    qint64 bytes = 0;
    const Json attachments = validatedAttachments(frame, sid, mime, bytes);
    // Text of blanks alone counts as missing, but other text is stored with its outer blanks.
    if (text.trimmed().isEmpty() && attachments.empty())
        throw invalid(QStringLiteral("A message needs text or an image"), sid);
    if (text.size() > kMaxTextLength)
        throw FrameError { QStringLiteral("message_too_long"), QStringLiteral("A message has at most 100000 characters"), sid };

    auto row = _ctx.conversations.get(sid);
    // A missing row is allowed, because a first message may create its conversation below.
    if (row && !ownConversation(_ctx, c, sid))
        throw notFound(sid);
    // Checked before the quota and before any write, so a refused message leaves no entry behind.
    if (_agent.isRunning(sid))
        throw FrameError { QStringLiteral("session_busy"), QStringLiteral("An answer is already running in this conversation"), sid };
    if (!_quotaAllows(c, sid))
        return;
    // Creation waits until the checks have passed; otherwise a refused first message would leave
    // an empty conversation.
    if (!row)
        row = _ctx.conversations.create(sid, c->identityId(), c->auth().identity.tenantId, {}, nowMs());
    // Done before the notices and the answer, so the sender already follows the conversation when
    // they go out.
    c->subscriptions.insert(sid);

    Json message = Json::object();
    message["role"] = "user";
    message["content"] = toStd(text);
    if (!attachments.empty())
        message["attachments"] = attachments;
    if (locale)
        message["locale"] = toStd(*locale);
    // A messageId that is not a UUID is no error: an empty id is passed instead, and entry.uuid is
    // the one announced below.
    const TranscriptEntryRow entry = _ctx.conversations.append(sid, QStringLiteral("user"), message, nowMs(),
        messageId && isUuid(*messageId) ? *messageId : QString());
    // The row was read or created before the append, so a count of 0 marks the first message. That
    // also gives INSERT for a conversation made earlier by start_session.
    _hub.sessionChanged(c->identityId(), row->tenantId, sid, row->messageCount == 0 ? QStringLiteral("INSERT") : QStringLiteral("UPDATE"));
    _hub.transcriptAppended(c->identityId(), row->tenantId, sid, entry.uuid);
    _startAnswer(c, sid, text, locale.value_or(QString()), attachments);
}

void WsDispatcher::_cancel(WsConnection* c, const Json& frame)
{
    const QString sid = sessionIdOf(frame);
    if (!ownConversation(_ctx, c, sid))
        throw notFound(sid);
    // The agent gets only the conversation id, so the ownership check has to happen here first.
    _agent.cancel(sid);
}

void WsDispatcher::_editUserMessage(WsConnection* c, const Json& frame)
{
    const QString sid = sessionIdOf(frame);
    const QString targetId = requiredString(frame, "targetId", sid);
    const QString newId = requiredString(frame, "newId", sid);
    // Trimmed before it is checked and stored, unlike the text of a user_input.
    const QString newText = requiredString(frame, "newText", sid).trimmed();
    const auto locale = optionalString(frame, "locale", sid);
    if (newText.isEmpty())
        throw invalid(QStringLiteral("'newText' is empty"), sid);
    const auto row = ownConversation(_ctx, c, sid);
    if (!row)
        throw notFound(sid);
    if (_agent.isRunning(sid))
        throw FrameError { QStringLiteral("session_busy"), QStringLiteral("An answer is already running in this conversation"), sid };
    const auto target = _ctx.conversations.entry(targetId);
    // The lookup takes only the entry id, so the target must be matched to this conversation.
    // Dropped entries and entries of another type than "user" cannot be edited.
    if (!target || target->conversationId != sid || target->dropped || target->type != QLatin1String("user"))
        throw FrameError { QStringLiteral("message_not_found"), QStringLiteral("No such message in this conversation"), sid };
    // Must come before the drop, so that a refused edit leaves the old messages in place.
    if (!_quotaAllows(c, sid))
        return;

    // The edited message replaces the target; everything after it goes.
    _ctx.conversations.dropFrom(sid, target->seq, nowMs());
    Json message = Json::object();
    message["role"] = "user";
    message["content"] = toStd(newText);
    // The edit frame brings no image, so the old message's image is carried over. The pointer
    // leads into the local target, which was read before the drop and must live until the answer
    // is started.
    const Json* attachments = json::member(target->message, "attachments");
    if (attachments && attachments->is_array())
        message["attachments"] = *attachments;
    if (locale)
        message["locale"] = toStd(*locale);
    const TranscriptEntryRow entry = _ctx.conversations.append(sid, QStringLiteral("user"), message, nowMs(),
        isUuid(newId) ? newId : QString());
    c->subscriptions.insert(sid);
    // The conversation held at least the target, so this is never an INSERT.
    _hub.sessionChanged(c->identityId(), row->tenantId, sid, QStringLiteral("UPDATE"));
    _hub.transcriptAppended(c->identityId(), row->tenantId, sid, entry.uuid);
    _startAnswer(c, sid, newText, locale.value_or(QString()), attachments && attachments->is_array() ? *attachments : Json::array());
}

void WsDispatcher::_permissionResponse(WsConnection* c, const Json& frame)
{
    const QString sid = sessionIdOf(frame);
    const QString requestId = requiredString(frame, "requestId", sid);
    const QString decision = requiredString(frame, "decision", sid);
    const auto persistAs = optionalString(frame, "persistAs", sid);
    if (decision != QLatin1String("allow") && decision != QLatin1String("deny"))
        throw invalid(QStringLiteral("'decision' is allow or deny"), sid);
    if (persistAs && *persistAs != QLatin1String("once") && *persistAs != QLatin1String("session") && *persistAs != QLatin1String("always"))
        throw invalid(QStringLiteral("'persistAs' is once, session or always"), sid);
    // A missing persistAs is passed on as an empty string, not as "once".
    const auto resolved = _agent.resolvePermission(c->identityId(), sid, requestId, decision, persistAs.value_or(QString()));
    if (!resolved.found) {
        c->send(errorEvent(QStringLiteral("unknown_request"), QStringLiteral("This request is no longer waiting for an answer")));
        return;
    }
    // Built only after the agent has accepted the decision, and announced by identity rather than
    // by conversation subscription.
    Json event = Json::object();
    event["type"] = "permission_resolved";
    event["sessionId"] = toStd(sid);
    event["requestId"] = toStd(requestId);
    event["decision"] = toStd(decision);
    event["source"] = "user";
    _hub.sendToIdentity(c->identityId(), event, c);
}

void WsDispatcher::_questionResponse(WsConnection* c, const Json& frame)
{
    const QString sid = sessionIdOf(frame);
    const QString requestId = requiredString(frame, "requestId", sid);
    const Json* answers = json::member(frame, "answers");
    // An empty object passes, as the loop finds nothing to reject. A single value that is not a
    // string, as in {"a": 1}, makes the whole frame invalid.
    bool valid = answers && answers->is_object();
    if (valid)
        for (const auto& item : answers->items())
            valid = valid && item.value().is_string();
    if (!valid)
        throw invalid(QStringLiteral("'answers' maps each question to a text"), sid);
    // On success this handler sends nothing itself.
    if (!_agent.resolveQuestion(c->identityId(), sid, requestId, *answers).found)
        c->send(errorEvent(QStringLiteral("unknown_request"), QStringLiteral("This request is no longer waiting for an answer")));
}

void WsDispatcher::_wechatInit(WsConnection* c) { _wechat.init(c->identityId(), c->auth().identity.tenantId); }

void WsDispatcher::_wechatConfigUpdate(WsConnection* c, const Json& frame)
{
    // There is no default: a missing member is refused just like one of the wrong type.
    const auto enabled = json::boolean(frame, "enabled");
    if (!enabled)
        throw invalid(QStringLiteral("'enabled' must be a boolean"));
    (void)optionalString(frame, "botId");
    // By now botId has been checked for its type, so a wrong one throws before the setting
    // changes; its value is not used.
    if (!_wechat.configUpdate(c->identityId(), *enabled))
        c->send(errorEvent(QStringLiteral("wechat_not_linked"), QStringLiteral("No WeChat account is linked")));
}
