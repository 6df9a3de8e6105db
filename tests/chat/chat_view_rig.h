#pragma once

#include "chat/application/chat_controller.h"
#include "chat_test_support.h"
#include "core/prefs/preferences_store.h"
#include "transcript_server.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMetaEnum>
#include <QUrl>
#include <QObject>
#include <QTemporaryDir>
#include <QVariant>

// A chat controller over a fake transport and a loopback transcript server, with
// the handles the view tests pull: frames for the open conversation, scripted
// transcript pages, entries put straight into the list.
class ChatViewRig : public QObject {
    Q_OBJECT
    Q_PROPERTY(int olderRequests READ olderRequests)
    Q_PROPERTY(int sentCount READ sentCount)
public:
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> prefs = std::make_shared<PreferencesStore>(dir.filePath("p.ini"));
    TranscriptServer kernel;
    TranscriptApi api { kernel.http };
    LastSeenStore lastSeen { [this] { return prefs; } };
    std::shared_ptr<FakeChatTransport> transport = std::make_shared<FakeChatTransport>();
    ChatController* controller = nullptr;

    // Makes the controller; the caller registers it.
    std::unique_ptr<ChatController> makeController()
    {
        auto c = std::make_unique<ChatController>(lastSeen, [] { return std::optional<QString>("en"); },
            [](const McpStatusEvent&) { }, []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }, api,
            transport);
        c->setLocalizationsProvider([] { return nullptr; });
        c->onStart();
        controller = c.get();
        return c;
    }

    int olderRequests() const
    {
        int n = 0;
        for (const QByteArray& p : kernel.paths())
            n += p.contains("cursor=") ? 1 : 0;
        return n;
    }
    int sentCount() const { return int(transport->sent.size()); }

    // A frame for the open conversation: its type and extra members as JSON text.
    Q_INVOKABLE void deliver(const QString& type, const QString& members = QString())
    {
        Json frame = Json { { "type", type.toStdString() }, { "sessionId", controller->activeSessionId()->toStdString() } };
        if (!members.isEmpty())
            frame.update(Json::parse(members.toStdString()));
        transport->deliver(frame.dump().c_str());
    }

    // The newest page holds `newest` alternating entries and points at an older
    // page of `older` entries, which is the last.
    Q_INVOKABLE void serveHistory(int newest, int older)
    {
        kernel.replies = {
            MiniHttpServer::Reply { 200, transcriptPage(alternating(newest), QStringLiteral("n"), QStringLiteral("c1")),
                "application/json", false, {} },
            MiniHttpServer::Reply { 200, transcriptPage(alternating(older, QStringLiteral("o")), QStringLiteral("o")),
                "application/json", false, {} },
            MiniHttpServer::Reply { 200, R"({"entries":[]})", "application/json", false, {} },
        };
    }

    // Appends finished user and assistant entries in turn, `count` of them.
    Q_INVOKABLE void fill(int count)
    {
        SessionState* state = controller->session(*controller->activeSessionId());
        ChatMessageList list;
        for (int i = 0; i < count; ++i) {
            const QString id = QStringLiteral("f") + QString::number(state->messages()->count() + i);
            list.push_back(msg(id, i % 2 ? MessageRole::assistant : MessageRole::user,
                { .text = QStringLiteral("Entry %1 with a line of text that fills the row").arg(i),
                    .createdAt = QDateTime::currentDateTime() }));
        }
        state->messages()->appendAll(std::move(list));
    }

    // Appends finished entries as given: [{ role: "user" | "assistant" | "thinking", text }].
    Q_INVOKABLE void append(const QVariantList& entries)
    {
        SessionState* state = controller->session(*controller->activeSessionId());
        ChatMessageList list;
        for (const QVariant& v : entries) {
            const QVariantMap m = v.toMap();
            const QString role = m.value("role").toString();
            const QString id = QStringLiteral("a") + QString::number(state->messages()->count() + int(list.size()));
            list.push_back(msg(id, role == "user" ? MessageRole::user : role == "thinking" ? MessageRole::thinking
                                                                                         : MessageRole::assistant,
                { .text = m.value("text").toString(), .createdAt = QDateTime::currentDateTime() }));
        }
        state->messages()->appendAll(std::move(list));
    }

    Q_INVOKABLE void setStreaming(bool streaming)
    {
        controller->session(*controller->activeSessionId())->setIsStreaming(streaming);
    }

    Q_INVOKABLE void publish(const QString& state, const QString& lastError)
    {
        transport->error = lastError.isEmpty() ? std::nullopt : std::optional<QString>(lastError);
        emit transport->lastErrorChanged();
        const QMetaEnum e = QMetaEnum::fromType<ChatTransport::LiveState>();
        transport->publish(ChatTransport::LiveState(e.keyToValue(state.toLatin1().constData())));
    }

    // The last frame the controller sent, as JSON text.
    Q_INVOKABLE QString lastSent() const { return transport->sent.empty() ? QString() : toQ(transport->sent.back().dump()); }

    // A file under the rig's folder: a PNG of the given size, or text when w is 0.
    Q_INVOKABLE QUrl writeFile(const QString& name, int w = 0, int h = 0)
    {
        const QString path = dir.filePath(name);
        if (w > 0) {
            QImage image(w, h, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            image.save(path, "PNG");
        } else {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write("not a picture");
        }
        return QUrl::fromLocalFile(path);
    }
    Q_INVOKABLE QUrl makeFolder(const QString& name)
    {
        QDir(dir.path()).mkpath(name);
        return QUrl::fromLocalFile(dir.filePath(name));
    }

    Q_INVOKABLE QString lastSentType() const
    {
        return transport->sent.empty() ? QString() : toQ(transport->sent.back().at("type").get<std::string>());
    }
};
