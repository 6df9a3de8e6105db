/*
 * Lists, reads, changes and deletes a caller's conversations and pages through their transcripts.
 * Every handler that names a conversation goes through ownConversation before it reads or writes
 * further, while the listing is bound to the caller's identity in its query. Both kinds of paging
 * ask the store for one row more than the page holds, to learn whether another page exists.
 * Changes are written first and then announced through ctx.events, which may be null.
 */
#include "http/session_routes.h"

#include "http/http_router.h"
#include "store/conversation_store.h"

namespace {

constexpr int kDefaultListLimit = 50;
constexpr int kMaxListLimit = 100;
constexpr int kDefaultPageLimit = 50;
constexpr int kMaxPageLimit = 200;

int limitParam(const HttpCall& call, int fallback, int max)
{
    if (!call.query.hasQueryItem(QStringLiteral("limit")))
        return fallback;
    bool ok = false;
    const int v = call.query.queryItemValue(QStringLiteral("limit")).toInt(&ok);
    if (!ok || v < 1)
        throw ApiError::invalidField(QStringLiteral("limit"), QStringLiteral("limit must be a positive integer"));
    // A value that is too large is lowered, not refused: limit=500 gives 100 for the session list
    // and 200 for a transcript. limit=0 or limit=abc has already ended in a 400.
    return qMin(v, max);
}

// Packs the sort key of a row into an opaque text, e.g. "1|1700000000000|abc" for a pinned row, in
// URL-safe Base64 without padding. The id is filled in last, so a "%1" inside it would not be
// taken for a placeholder. decodeListCursor must change together with this format.
QString encodeListCursor(const ConversationRow& row)
{
    const QString raw = QStringLiteral("%1|%2|%3").arg(row.pinned ? 1 : 0).arg(row.lastSeenAt).arg(row.id);
    return QString::fromLatin1(raw.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

ConversationStore::ListKey decodeListCursor(const QString& cursor)
{
    const auto bytes = QByteArray::fromBase64Encoding(cursor.toLatin1(),
        QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals | QByteArray::AbortOnBase64DecodingErrors);
    // Bytes that fail to decode give an empty list, which falls through to the single check below.
    // An id must not contain "|", as the cursor would then split into more than three parts and be
    // refused.
    const QStringList parts = bytes ? QString::fromUtf8(*bytes).split(QLatin1Char('|')) : QStringList();
    bool okPinned = false;
    bool okTime = false;
    ConversationStore::ListKey key;
    if (parts.size() == 3) {
        const int pinned = parts[0].toInt(&okPinned);
        key.pinned = pinned == 1;
        okPinned = okPinned && (pinned == 0 || pinned == 1);
        key.lastSeenAt = parts[1].toLongLong(&okTime);
        key.id = parts[2];
    }
    if (!okPinned || !okTime || key.id.isEmpty())
        throw ApiError::invalidField(QStringLiteral("cursor"), QStringLiteral("cursor is not valid"));
    return key;
}

// Returns a copy of the row, so later writes do not show in it. It relies on call.caller(), which
// dereferences the auth context, so it may only be used from signedIn routes.
ConversationRow ownConversation(KernelContext& ctx, const HttpCall& call, const QString& id)
{
    const auto row = ctx.conversations.get(id);
    // Someone else's conversation looks exactly like a missing one.
    if (!row || row->identityId != call.caller().identity.id || row->deleted())
        throw ApiError::notFound(QStringLiteral("No such conversation"));
    return *row;
}

HttpReply listSessions(KernelContext& ctx, HttpCall& call)
{
    const int limit = limitParam(call, kDefaultListLimit, kMaxListLimit);
    std::optional<ConversationStore::ListKey> after;
    if (call.query.hasQueryItem(QStringLiteral("cursor")))
        after = decodeListCursor(call.query.queryItemValue(QStringLiteral("cursor"), QUrl::FullyDecoded));
    // With a limit of 50 this asks for 51 rows. If 51 arrive, the last is dropped and the cursor
    // is made from the 50th, the last one the client sees; with 50 or fewer, nextCursor is null.
    QList<ConversationRow> rows = ctx.conversations.list(call.caller().identity.id, after, limit + 1);
    const bool more = rows.size() > limit;
    if (more)
        rows.resize(limit);
    Json items = Json::array();
    for (const ConversationRow& row : rows)
        items.push_back(sessionSummaryJson(row));
    Json out = Json::object();
    out["items"] = items;
    out["nextCursor"] = more ? Json(toStd(encodeListCursor(rows.last()))) : Json(nullptr);
    return HttpReply::json(out);
}

HttpReply getSession(KernelContext& ctx, HttpCall& call)
{
    Json out = sessionSummaryJson(ownConversation(ctx, call, call.params[0]));
    out["model"] = "orvane-demo";
    return HttpReply::json(out);
}

// Both fields are checked before the first write, so a title that is refused leaves the pin as it
// was. The reply reads the conversation again, because `row` was copied before the changes.
HttpReply patchSession(KernelContext& ctx, HttpCall& call)
{
    const ConversationRow row = ownConversation(ctx, call, call.params[0]);
    const JsonBody body = call.body();
    const auto pinned = body.optionalBool("pinned");
    // optionalString gives nullopt for a null title as well as for a missing one, so presence is
    // tested on the raw object. {"title":null} clears the title, while {"pinned":true} leaves it
    // alone.
    const bool hasTitle = json::member(body.raw(), "title") != nullptr;
    const auto title = body.optionalString("title");
    if (!pinned && !hasTitle)
        throw ApiError::invalidField(QStringLiteral("body"), QStringLiteral("Send pinned or title"));
    if (hasTitle) {
        // Blanks at the ends do not count towards the 200, which is measured in UTF-16 code units.
        // A title that is empty after trimming is passed on as a null string, the form for which
        // sessionSummaryJson leaves the title out.
        const QString trimmed = title.value_or(QString()).trimmed();
        if (trimmed.size() > 200)
            throw ApiError(422, QStringLiteral("invalid_title"), QStringLiteral("A title has at most 200 characters"));
        ctx.conversations.setTitle(row.id, trimmed.isEmpty() ? QString() : trimmed);
    }
    if (pinned)
        ctx.conversations.setPinned(row.id, *pinned);
    // Sent after the writes, so a listener that fetches the session at once finds the new values.
    if (ctx.events)
        ctx.events->sessionChanged(row.identityId, row.tenantId, row.id, QStringLiteral("UPDATE"));
    return HttpReply::json(sessionSummaryJson(*ctx.conversations.get(row.id)));
}

HttpReply deleteSession(KernelContext& ctx, HttpCall& call)
{
    const ConversationRow row = ownConversation(ctx, call, call.params[0]);
    // The row is only marked. From then on ownConversation treats it as missing, so a second
    // DELETE answers 404.
    ctx.conversations.softDelete(row.id, nowMs());
    if (ctx.events)
        ctx.events->sessionChanged(row.identityId, row.tenantId, row.id, QStringLiteral("DELETE"));
    return HttpReply::json(Json { { "ok", true } });
}

// A cursor is the uuid of an entry. With a cursor the page runs forward unless direction is
// "before"; without one the newest page is returned, even for direction=after. To go on from that
// newest page to older entries, the client sends its nextCursor together with direction=before.
HttpReply transcript(KernelContext& ctx, HttpCall& call)
{
    const ConversationRow row = ownConversation(ctx, call, call.params[0]);
    const int limit = limitParam(call, kDefaultPageLimit, kMaxPageLimit);
    const QString direction = call.query.queryItemValue(QStringLiteral("direction"));
    if (!direction.isEmpty() && direction != QLatin1String("before") && direction != QLatin1String("after"))
        throw ApiError::invalidField(QStringLiteral("direction"), QStringLiteral("direction is before or after"));

    std::optional<qint64> cursorSeq;
    if (call.query.hasQueryItem(QStringLiteral("cursor"))) {
        const auto entry = ctx.conversations.entry(call.query.queryItemValue(QStringLiteral("cursor"), QUrl::FullyDecoded));
        // An entry of another conversation is refused, since its seq would mean nothing in this
        // one.
        if (!entry || entry->conversationId != row.id)
            throw ApiError::invalidField(QStringLiteral("cursor"), QStringLiteral("cursor is not an entry of this conversation"));
        cursorSeq = entry->seq;
    }

    QList<TranscriptEntryRow> entries;
    QString nextCursor;
    if (cursorSeq && direction != QLatin1String("before")) {
        // Newer entries, oldest first; the cursor moves forward.
        entries = ctx.conversations.entriesAfter(row.id, *cursorSeq, limit + 1);
        // The spare entry is the newest one here, at the end. The cursor is the last entry kept,
        // from which the next page goes on.
        if (entries.size() > limit) {
            entries.resize(limit);
            nextCursor = entries.last().uuid;
        }
    } else {
        // Without a cursor: the newest page. Pages move back in time from there.
        entries = ctx.conversations.entriesBefore(row.id, cursorSeq, limit + 1);
        // Here the spare entry is the oldest and stands at the front. With a limit of 2 and
        // entries 3, 4 and 5, entry 3 is dropped and entry 4 becomes the cursor.
        if (entries.size() > limit) {
            entries.removeFirst();
            nextCursor = entries.first().uuid;
        }
    }
    Json list = Json::array();
    for (const TranscriptEntryRow& e : entries)
        list.push_back(transcriptEntryJson(e));
    Json out = Json::object();
    out["entries"] = list;
    out["nextCursor"] = nextCursor.isEmpty() ? Json(nullptr) : Json(toStd(nextCursor));
    return HttpReply::json(out);
}

} // namespace

Json sessionSummaryJson(const ConversationRow& row)
{
    Json out = Json::object();
    out["sessionId"] = toStd(row.id);
    // The tests are for null, not for empty: an empty text that is not null is still written.
    if (!row.title.isNull())
        out["title"] = toStd(row.title);
    if (!row.firstPrompt.isNull())
        out["firstPrompt"] = toStd(row.firstPrompt);
    out["lastSeenAt"] = toStd(isoTime(row.lastSeenAt));
    out["createdAt"] = toStd(isoTime(row.createdAt));
    out["messageCount"] = row.messageCount;
    if (!row.channel.isNull())
        out["channel"] = toStd(row.channel);
    out["pinned"] = row.pinned;
    return out;
}

Json transcriptEntryJson(const TranscriptEntryRow& entry)
{
    Json out = Json::object();
    out["uuid"] = toStd(entry.uuid);
    if (!entry.parentUuid.isNull())
        out["parentUuid"] = toStd(entry.parentUuid);
    out["type"] = toStd(entry.type);
    out["timestamp"] = entry.timestamp;
    out["message"] = entry.message;
    return out;
}

void addSessionRoutes(HttpRouter& router, KernelContext& ctx)
{
    using M = QHttpServerRequest::Method;
    using A = HttpRouter::Access;
    // The handlers hold ctx by reference, so it must outlive the router. signedIn is required
    // because they all use call.caller(), and the "{}" of a pattern arrives as params[0].
    router.add(M::Get, QStringLiteral("/v1/sessions"), A::signedIn, [&ctx](HttpCall& c) { return listSessions(ctx, c); });
    router.add(M::Get, QStringLiteral("/v1/sessions/{}"), A::signedIn, [&ctx](HttpCall& c) { return getSession(ctx, c); });
    router.add(M::Patch, QStringLiteral("/v1/sessions/{}"), A::signedIn, [&ctx](HttpCall& c) { return patchSession(ctx, c); });
    router.add(M::Delete, QStringLiteral("/v1/sessions/{}"), A::signedIn, [&ctx](HttpCall& c) { return deleteSession(ctx, c); });
    router.add(M::Get, QStringLiteral("/v1/sessions/{}/transcript"), A::signedIn, [&ctx](HttpCall& c) { return transcript(ctx, c); });
}
