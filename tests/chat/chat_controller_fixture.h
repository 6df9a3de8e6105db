/*
 * Builds a ChatController for tests with its surroundings under the test's control: preferences in
 * a temporary folder, a loopback transcript server and a recording transport. The constructor
 * makes ids and time predictable, then starts the controller. A test calls open() for a session,
 * pushes frames in with deliver(), and reads the outcome from active(), lastSent(), statuses or
 * refreshes.
 */
#pragma once

#include "chat/application/chat_controller.h"
#include "chat_test_support.h"
#include "core/prefs/preferences_store.h"
#include "transcript_server.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>

// A started controller over a fake transport and a loopback kernel serving transcripts.
struct ControllerFixture {
    // Member order matters: initializers use members declared above them, and testers, declared
    // last, are destroyed before the controller whose models they watch.
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> prefs = std::make_shared<PreferencesStore>(dir.filePath("p.ini"));
    TranscriptServer kernel;
    TranscriptApi api { kernel.http };
    LastSeenStore lastSeen { [this] { return prefs; } };
    std::shared_ptr<FakeChatTransport> transport = std::make_shared<FakeChatTransport>();
    std::vector<McpStatusEvent> statuses;
    std::function<std::optional<QString>()> locale = [] { return std::optional<QString>("en"); };
    int refreshes = 0;
    std::optional<QString> refreshedToken;
    ChatController controller { lastSeen, [this] { return locale(); },
        [this](const McpStatusEvent& e) { statuses.push_back(e); },
        [this]() -> QCoro::Task<std::optional<QString>> {
            ++refreshes;
            co_return refreshedToken;
        },
        api, transport };
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;

    ControllerFixture()
    {
        // Set before onStart(), so that whatever the controller creates from its start on uses the
        // scripted ids and times.
        controller.setUuidGenerator(sequentialIds());
        controller.setClock(tickingClock());
        controller.setLocalizationsProvider([] { return nullptr; });
        controller.onStart();
    }

    // A new conversation, opened; the start_session frame is dropped from the record.
    QString open()
    {
        controller.startNewSession();
        transport->sent.clear();
        watch();
        return *controller.activeSessionId();
    }
    void watch()
    {
        for (QAbstractItemModel* m : std::initializer_list<QAbstractItemModel*> {
                 controller.messages(), controller.displayItems(), controller.todos(), controller.toolRuns() })
            testers.push_back(std::make_unique<QAbstractItemModelTester>(m, QAbstractItemModelTester::FailureReportingMode::QtTest));
    }
    // A frame of the conversation: its type, its session and the given members ("a":1,"b":2).
    void deliver(const QString& sessionId, const char* type, const std::string& members = {})
    {
        Json frame = Json { { "type", type }, { "sessionId", sessionId.toStdString() } };
        // The members are wrapped in braces and merged last, so they can also replace type or
        // sessionId; an empty string parses as {}.
        frame.update(Json::parse("{" + members + "}"));
        transport->deliver(frame.dump().c_str());
    }
    const SessionState& active() const { return *controller.session(*controller.activeSessionId()); }
    // Needs a frame sent since open(), which empties the record.
    Json lastSent() const { return transport->sent.back(); }
};

