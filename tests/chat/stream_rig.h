#pragma once

// The chat engine of one open conversation, fed by a stand-in transport: what the
// stream benchmark and the cost probe drive, delta by delta, as the live transport would.

#include "chat/application/chat_controller.h"
#include "chat/chat_test_support.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "core/prefs/preferences_store.h"

#include <QTemporaryDir>

struct StreamRig {
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> prefs = std::make_shared<PreferencesStore>(dir.filePath(QStringLiteral("p.ini")));
    KernelApiHttpClient http { KernelApiConfig(QStringLiteral("http://127.0.0.1:9")), [] { return std::optional<QString>(); } };
    TranscriptApi api { http };
    LastSeenStore lastSeen { [p = prefs] { return p; } };
    std::shared_ptr<FakeChatTransport> transport = std::make_shared<FakeChatTransport>();
    ChatController controller { lastSeen, [] { return std::optional<QString>("en"); }, {}, {}, api, transport };
    QString sessionId;

    // A new conversation with `history` earlier messages and the user's question
    // sent, so the answer's placeholder is open.
    explicit StreamRig(int history = 0)
    {
        controller.onStart();
        controller.startNewSession();
        sessionId = *controller.activeSessionId();
        if (history > 0) {
            ChatMessageList earlier;
            for (int i = 0; i < history; ++i)
                earlier.push_back(makeChatMessage(QStringLiteral("h%1").arg(i),
                    i % 2 ? MessageRole::assistant : MessageRole::user, { .text = QStringLiteral("earlier message %1").arg(i) }));
            controller.session(sessionId)->messages()->assign(std::move(earlier));
        }
        controller.sendUserMessage(QStringLiteral("Explain the retry logic."));
    }

    void deliver(const ServerEvent& event) { emit transport->serverEvent(event); }
    ServerEvent delta(const QString& text) const { return ContentDelta { sessionId, text }; }
    const ChatMessagePtr& last() const { return controller.session(sessionId)->messages()->last(); }
};

// Markdown-like prose with code and lists, so the text looks like an answer.
inline QString answerText(int length)
{
    static const QString chunk = QStringLiteral(
        "## Step\nThe service reads the **configuration** and retries with back-off.\n"
        "- first item with `inline code`\n- second item\n\n```cpp\nint main() { return 0; }\n```\n\n");
    QString text;
    text.reserve(length + chunk.size());
    while (text.size() < length)
        text += chunk;
    text.truncate(length);
    return text;
}
