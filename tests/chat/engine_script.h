#pragma once

#include "chat/application/chat_event_router.h"
#include "chat_test_support.h"

#include <QStringList>

// Frames of session "s" from a short script, one step per word:
//   c:TEXT content_delta     t:TEXT thinking_delta    v:TEXT verify_delta
//   V:ACTION verify_verdict  r answer_replace          s message_stop (tokens 7/9)
//   x message_stop "cancelled" (tokens 7/9)            e:TEXT error
//   call:ID tool_call Read   ok:ID tool_result          fail:ID tool_result with isError
// Underscores in TEXT stand for blanks.
//   c|RAW t|RAW v|RAW  a delta whose JSON string is RAW as written, escapes and all
//   u an event of a type the client does not know
inline std::string scriptFrame(const QString& step)
{
    if (step.size() > 1 && step[1] == QLatin1Char('|')) {
        const char* type = step[0] == QLatin1Char('c') ? "content_delta" : step[0] == QLatin1Char('t') ? "thinking_delta" : "verify_delta";
        return std::string(R"({"type":")") + type + R"(","sessionId":"s","delta":")" + step.mid(2).toStdString() + "\"}";
    }
    if (step == QLatin1String("u"))
        return R"({"type":"orvane_future_event","sessionId":"s","delta":"\ud83c"})";
    const QString kind = step.section(QLatin1Char(':'), 0, 0);
    const QString arg = step.section(QLatin1Char(':'), 1).replace(QLatin1Char('_'), QLatin1Char(' '));
    Json j = Json::object();
    j["sessionId"] = "s";
    auto set = [&](const char* type, const char* key = nullptr) {
        j["type"] = type;
        if (key)
            j[key] = json::str(arg);
    };
    if (kind == "c")
        set("content_delta", "delta");
    else if (kind == "t")
        set("thinking_delta", "delta");
    else if (kind == "v")
        set("verify_delta", "delta");
    else if (kind == "V") {
        set("verify_verdict", "action");
        j["deficiency"] = "needs a source";
    } else if (kind == "r")
        set("answer_replace");
    else if (kind == "s" || kind == "x") {
        set("message_stop");
        if (kind == "x")
            j["stopReason"] = "cancelled";
        j["promptTokens"] = 7;
        j["completionTokens"] = 9;
    } else if (kind == "e")
        set("error", "message");
    else if (kind == "call") {
        set("tool_call", "toolUseId");
        j["toolName"] = "Read";
        j["input"] = Json::parse(R"({"path":"/etc/hosts"})");
    } else if (kind == "ok" || kind == "fail") {
        set("tool_result", "toolUseId");
        j["description"] = kind == "ok" ? "Read 3 lines" : "No such file";
        j["isError"] = kind == "fail";
    } else
        qFatal("unknown script step %s", qPrintable(step));
    return j.dump();
}

// One conversation driven through the real router, assembler and applier.
struct EngineFixture {
    SessionState state;
    QMetaObject::Connection worker = installDisplayWorker(state);
    std::function<QString()> ids = sequentialIds();
    std::function<QDateTime()> clock = tickingClock();
    const AppLocalizations* l10n = nullptr;
    StreamAssembler assembler { ids, [this] { return l10n; }, clock };
    ToolEventApplier applier { assembler, ids, [this] { return l10n; }, clock };
    ChatEventRouter router { ChatEventRouter::Hooks {
                                 .ensure = [this](const QString&) -> SessionState& { return state; },
                                 .activeSessionId = [] { return std::optional<QString>(QStringLiteral("s")); },
                                 .mcpStatus = {},
                                 .notify = {},
                                 .onResumed = {},
                             },
        assembler, applier, ids, [this] { return l10n; } };

    void run(const QString& script)
    {
        for (const QString& step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const std::string frame = scriptFrame(step);
            router.handle(frameEvent(frame.c_str()));
        }
    }
    const ChatMessagePtr& at(int i) const { return state.messages()->at(i); }
};
