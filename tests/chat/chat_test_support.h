/*
 * Helpers that drive the chat engine without a network or a real clock. The id and clock factories
 * return functions with predictable results, msg() and toolChip() build messages, and picture()
 * flattens a session's list into strings to compare. FakeChatTransport takes the live transport's
 * place: it records the engine's calls in public members, while deliver() and publish() emit the
 * signals that feed the engine.
 */
#pragma once

#include "chat/application/chat_transport.h"
#include "chat/application/session_state.h"
#include "chat/domain/chat_message.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

// Ids "id1", "id2", ... in order of use.
inline std::function<QString()> sequentialIds(const QString& prefix = QStringLiteral("id"))
{
    // The counter is shared by all copies of the returned function, so several holders of one
    // generator never get the same id.
    auto n = std::make_shared<int>(0);
    return [n, prefix] { return prefix + QString::number(++*n); };
}

// A clock that moves one second per reading, so that two readings never agree.
inline std::function<QDateTime()> tickingClock(QDateTime start = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)))
{
    auto t = std::make_shared<QDateTime>(start);
    return [t] {
        *t = t->addSecs(1);
        // The step comes before the reading: with the default start, the first call gives
        // 03:04:06.
        return *t;
    };
}

inline ChatMessagePtr msg(const QString& id, MessageRole role, ChatMessageInit init = {})
{
    return makeChatMessage(id, role, std::move(init));
}

inline ChatMessagePtr toolChip(const QString& id, const QString& name = QStringLiteral("Read"))
{
    return makeChatMessage(id, MessageRole::tool, { .text = name, .toolUseId = id, .toolName = name });
}

inline ServerEvent frameEvent(const char* frame)
{
    // A frame that does not decode aborts the run, so a typo in a test cannot pass for an event
    // the engine ignored.
    std::optional<ServerEvent> e = decodeServerEvent(std::string_view(frame));
    if (!e)
        qFatal("test frame does not decode: %s", frame);
    return std::move(*e);
}

// "role:text" per entry, with "*" after entries still streaming: a compact picture of a list.
inline QStringList picture(const SessionState& state)
{
    QStringList out;
    for (const ChatMessagePtr& m : state.messages()->list())
        out << messageRoleName(m->role) + QLatin1Char(':') + m->text + (m->streaming ? QStringLiteral("*") : QString());
    return out;
}

// A transport that records what the chat engine asks of it and delivers frames on demand.
class FakeChatTransport : public ChatTransport {
public:
    LiveState current = LiveState::authed;
    std::optional<QString> error;
    bool connected = true;
    std::vector<Json> sent;
    std::vector<std::pair<std::optional<QString>, std::optional<QString>>> registrations;
    int reconnects = 0;
    std::vector<QString> connectTokens;

    LiveState state() const override { return current; }
    std::optional<QString> lastError() const override { return error; }
    void send(const ClientEvent& e) override
    {
        // Throws before recording, so sent holds just the frames accepted while connected.
        if (!connected)
            throw ChatTransportNotConnected();
        sent.push_back(e.toJson());
    }
    void registerActiveSession(std::optional<QString> sessionId, std::optional<QString> afterUuid) override
    {
        registrations.emplace_back(std::move(sessionId), std::move(afterUuid));
    }
    void reconnectNow() override { ++reconnects; }
    QCoro::Task<void> connectWithToken(QString token) override
    {
        // Only the token is recorded; a test that wants the state to change calls publish()
        // itself.
        connectTokens.push_back(token);
        co_return;
    }

    void deliver(const char* frame) { emit serverEvent(frameEvent(frame)); }
    void publish(LiveState s)
    {
        // Stored before the signal, so a slot that asks state() already sees the new value.
        current = s;
        emit stateChanged(s);
    }
    QStringList sentTypes() const
    {
        QStringList out;
        for (const Json& j : sent)
            out << toQ(j.at("type").get<std::string>());
        return out;
    }
};
