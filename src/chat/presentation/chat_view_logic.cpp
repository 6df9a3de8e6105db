/*
 * Answers the chat views' questions about labels and groupings by converting their message maps to
 * ChatMessage objects, calling the free function of the same name and converting the result back
 * for QML. A missing label becomes an empty string and a missing banner an empty map. The grouping
 * methods find their way back from a message to its source map by the message's address. Between
 * calls the object holds just the picture store and an optional pinned time, so the views must
 * pass in whatever else a label depends on.
 */
#include "chat_view_logic.h"

#include "chat/application/chat_transport.h"
#include "chat/application/message_list_model.h"
#include "chat/presentation/logic/bubble_labels.h"
#include "chat/presentation/logic/chat_page_logic.h"
#include "chat/presentation/logic/tool_activity.h"
#include "chat_image_store.h"

#include <QHash>
#include <QMetaEnum>
#include <QQmlEngine>

namespace {

// An unknown or empty name counts as system, so a map without a role still yields a usable
// message.
MessageRole roleFromName(const QString& name)
{
    static const QHash<QString, MessageRole> roles {
        { QStringLiteral("user"), MessageRole::user },
        { QStringLiteral("assistant"), MessageRole::assistant },
        { QStringLiteral("thinking"), MessageRole::thinking },
        { QStringLiteral("verify"), MessageRole::verify },
        { QStringLiteral("tool"), MessageRole::tool },
        { QStringLiteral("system"), MessageRole::system },
    };
    return roles.value(name, MessageRole::system);
}

// Keeps "absent" apart from a zero or empty value: a missing key arrives as an invalid variant and
// a QML null as a null one, and both become nullopt. A token count of 0 therefore stays present,
// and the stats label prints it.
template <class T>
std::optional<T> opt(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.value<T>();
}

// The fields the labels and groupings read; the map keeps the original for drawing.
struct MappedMessage {
    ChatMessagePtr message;
    QVariantMap map;
};

// Missing keys are harmless here: required fields fall back to an empty string or false, optional
// ones to nullopt. A field the label functions start reading must be added here too, or they will
// see its default.
MappedMessage fromMap(const QVariantMap& map)
{
    auto m = std::make_shared<ChatMessage>(map.value(QStringLiteral("id")).toString(),
        roleFromName(map.value(QStringLiteral("role")).toString()));
    m->text = map.value(QStringLiteral("text")).toString();
    m->streaming = map.value(QStringLiteral("streaming")).toBool();
    m->createdAt = opt<QDateTime>(map.value(QStringLiteral("createdAt")));
    m->streamStartedAt = opt<QDateTime>(map.value(QStringLiteral("streamStartedAt")));
    m->streamEndedAt = opt<QDateTime>(map.value(QStringLiteral("streamEndedAt")));
    m->promptTokens = opt<qint64>(map.value(QStringLiteral("promptTokens")));
    m->completionTokens = opt<qint64>(map.value(QStringLiteral("completionTokens")));
    m->toolName = opt<QString>(map.value(QStringLiteral("toolName")));
    m->toolCompleted = map.value(QStringLiteral("toolCompleted")).toBool();
    m->toolErrored = map.value(QStringLiteral("toolErrored")).toBool();
    m->cancelled = map.value(QStringLiteral("cancelled")).toBool();
    m->visualPackageJson = opt<QString>(map.value(QStringLiteral("visualPackageJson")));
    m->verdictAction = opt<QString>(map.value(QStringLiteral("verdictAction")));
    m->verdictDeficiency = opt<QString>(map.value(QStringLiteral("verdictDeficiency")));
    return { std::move(m), map };
}

// Returns a copy because the shared message dies with the temporary that fromMap returns.
ChatMessage single(const QVariantMap& map) { return *fromMap(map).message; }

// The messages, and a way back from each entry to the map it came from.
struct MappedList {
    ChatMessageList messages;
    // Keyed by address, which holds as long as `messages` keeps the objects alive; look maps up
    // while the whole MappedList is still in scope.
    QHash<const ChatMessage*, QVariantMap> maps;
};

MappedList fromList(const QVariantList& list)
{
    MappedList out;
    out.messages.reserve(size_t(list.size()));
    for (const QVariant& v : list) {
        MappedMessage mapped = fromMap(v.toMap());
        // This must come before the move below, which leaves mapped.message empty and would file
        // the map under a null key.
        out.maps.insert(mapped.message.get(), mapped.map);
        out.messages.push_back(std::move(mapped.message));
    }
    return out;
}

// All four parameters are strings, so a swapped pair compiles unnoticed. The order here follows
// FoldWords and differs from workingFoldTitle, which takes reasoning, tool, verified, tried.
FoldWords words(const QString& tool, const QString& tried, const QString& reasoning = {}, const QString& verified = {})
{
    return FoldWords { tool, tried, reasoning, verified };
}

} // namespace

ChatViewLogic::ChatViewLogic(ChatImageStore* images, QObject* parent)
    : QObject(parent)
    , _images(images)
{
}

// Called by the QML engine to make the singleton. The same store is handed to the engine as a
// provider and to the object as a plain pointer, so a key that imageSource adds can be found when
// an Image item requests it.
ChatViewLogic* ChatViewLogic::create(QQmlEngine* engine, QJSEngine*)
{
    // The engine owns the provider; the singleton lives as long as the engine.
    auto* images = new ChatImageStore;
    engine->addImageProvider(QLatin1String(ChatImageStore::kProviderName), images);
    return new ChatViewLogic(images, nullptr);
}

// _now starts out invalid, so the clock applies until setNow pins a moment. Methods that take
// their own `now` prefer that when it is valid and come here otherwise.
QDateTime ChatViewLogic::_nowOrClock() const { return _now.isValid() ? _now : QDateTime::currentDateTime(); }

QString ChatViewLogic::formatBubbleTimestamp(const QDateTime& time) const
{
    // The leading :: is needed here and in the methods below, since the member's name hides the
    // free function it forwards to.
    return time.isValid() ? ::formatBubbleTimestamp(time, _nowOrClock()) : QString();
}

QString ChatViewLogic::streamingProgressLabel(const QVariantMap& message, const QDateTime& now) const
{
    return ::streamingProgressLabel(single(message), now.isValid() ? now : _nowOrClock()).value_or(QString());
}

QString ChatViewLogic::liveProgressLabel(const QDateTime& startedAt, const QDateTime& now, int length) const
{
    // Takes no message map, so the cost of a call does not grow with the text already streamed.
    return ::streamingProgressLabel(startedAt, now.isValid() ? now : _nowOrClock(), length).value_or(QString());
}

QString ChatViewLogic::completedStatsLabel(const QVariantMap& message) const
{
    return ::completedStatsLabel(single(message)).value_or(QString());
}

QString ChatViewLogic::finishedClockLabel(const QVariantMap& message) const
{
    return ::finishedClockLabel(single(message), _nowOrClock()).value_or(QString());
}

QString ChatViewLogic::reasoningHeader(const QString& label, const QVariantMap& message, const QDateTime& now) const
{
    return ::reasoningHeader(label, single(message), now.isValid() ? now : _nowOrClock());
}

QString ChatViewLogic::verifyHeader(const QString& verified, const QString& verifying, const QVariantMap& message) const
{
    return ::verifyHeader(verified, verifying, single(message));
}

QVariantMap ChatViewLogic::toolGroupStatus(const QVariantList& messages) const
{
    const ToolGroupStatus status = ::toolGroupStatus(fromList(messages).messages);
    return { { QStringLiteral("running"), status.running }, { QStringLiteral("failed"), status.failed } };
}

QString ChatViewLogic::toolGroupTitle(const QVariantList& messages, const QString& tool, const QString& tried) const
{
    return ::toolGroupTitle(fromList(messages).messages, words(tool, tried));
}

QString ChatViewLogic::workingFoldTitle(const QVariantList& messages, const QString& reasoning, const QString& tool,
    const QString& verified, const QString& tried) const
{
    // words() puts the arguments into FoldWords order; keep the names lined up when changing
    // either signature.
    return ::workingFoldTitle(fromList(messages).messages, words(tool, tried, reasoning, verified));
}

QVariantList ChatViewLogic::groupSameTool(const QVariantList& messages) const
{
    const MappedList mapped = fromList(messages);
    QVariantList out;
    // Looks up the map the view passed in rather than building a new one from the ChatMessage, so
    // keys that fromMap does not read survive the round trip. This relies on each chip carrying a
    // pointer from the input list.
    for (const ToolChip& chip : ::groupSameTool(mapped.messages))
        out << QVariantMap { { QStringLiteral("message"), mapped.maps.value(chip.message.get()) },
            { QStringLiteral("count"), chip.count } };
    return out;
}

QVariantList ChatViewLogic::workingFoldEntries(const QVariantList& messages) const
{
    // Held in a local for the whole loop, because the entries are matched to their maps by message
    // address.
    const MappedList mapped = fromList(messages);
    QVariantList out;
    for (const FoldEntry& entry : ::workingFoldEntries(mapped.messages))
        out << QVariantMap { { QStringLiteral("message"), mapped.maps.value(entry.message.get()) },
            { QStringLiteral("count"), entry.count }, { QStringLiteral("expandedHint"), entry.expandedHint } };
    return out;
}

bool ChatViewLogic::composerHasSendableContent(const QString& text, bool hasImage) const
{
    return ::composerHasSendableContent(text, hasImage);
}

QVariantMap ChatViewLogic::connectivityBanner(int liveState, const QVariant& lastError) const
{
    const QMetaEnum states = QMetaEnum::fromType<ChatTransport::LiveState>();
    // The view passes the state as a number while the banner logic works on names. A number
    // outside the enum has no key and gives an empty name.
    const QString state = QString::fromLatin1(states.valueToKey(liveState));
    // An empty error string still counts as a cause; just an invalid or null variant means there
    // is none.
    const std::optional<QString> cause = lastError.isValid() && !lastError.isNull()
        ? std::optional<QString>(lastError.toString())
        : std::nullopt;
    const std::optional<ConnectivityBanner> banner = ::connectivityBanner(state, cause);
    if (!banner)
        return {};
    return { { QStringLiteral("kind"), connectivityBannerKindName(banner->kind) },
        { QStringLiteral("error"), banner->error }, { QStringLiteral("retry"), banner->retry } };
}

QString ChatViewLogic::imageSource(const QVariantMap& attachment) const
{
    // An object built without a store has no pictures to serve and answers with the same empty
    // string as undecodable data.
    if (!_images)
        return {};
    const QString key = _images->add(attachment.value(QStringLiteral("dataBase64")).toString());
    // The provider part must equal the name registered in create(), so both use kProviderName; the
    // rest after the slash is the key the store looks up.
    return key.isEmpty() ? QString() : QStringLiteral("image://") + QLatin1String(ChatImageStore::kProviderName)
            + QLatin1Char('/') + key;
}
