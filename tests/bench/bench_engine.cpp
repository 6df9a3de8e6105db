// The chat engine's pure steps, each on data the size it meets in use: the display
// grouping of a 2,000-message conversation (done again on every change), the mapping
// of one 50-entry transcript page from its JSON text, and the event decoder's rate.
// Prints figures; never fails on a time.
#include "bench_figures.h"
#include "chat/data/transcript_mapper.h"
#include "chat/domain/chat_list_item.h"
#include "chat/domain/transcript_page.h"
#include "transport/domain/server_event.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Median of `runs` timings of `work`, in microseconds.
double medianUs(int runs, const std::function<void()>& work)
{
    std::vector<qint64> ns;
    QElapsedTimer clock;
    for (int i = 0; i < runs; ++i) {
        clock.start();
        work();
        ns.push_back(clock.nsecsElapsed());
    }
    std::sort(ns.begin(), ns.end());
    return ns[ns.size() / 2] / 1000.0;
}

// Turns as the demo agent answers them: a question, reasoning, two tool calls, the answer.
ChatMessageList conversation(int messages)
{
    ChatMessageList list;
    for (int i = 0; list.size() < size_t(messages); ++i) {
        const QString n = QString::number(i);
        list.push_back(makeChatMessage("u" + n, MessageRole::user, { .text = "Question " + n }));
        list.push_back(makeChatMessage("t" + n, MessageRole::thinking, { .text = "Reasoning about " + n }));
        for (int t = 0; t < 2 && list.size() < size_t(messages); ++t)
            list.push_back(makeChatMessage(QStringLiteral("x%1.%2").arg(i).arg(t), MessageRole::tool,
                { .toolUseId = QStringLiteral("call-%1-%2").arg(i).arg(t), .toolName = QStringLiteral("grep"),
                    .toolInput = Json { { "q", "x" } }, .toolCompleted = true }));
        if (list.size() < size_t(messages))
            list.push_back(makeChatMessage("a" + n, MessageRole::assistant, { .text = "## Answer " + n + "\nSome **text**." }));
    }
    list.resize(size_t(messages));
    return list;
}

std::string transcriptPageJson(int entries)
{
    Json items = Json::array();
    for (int i = 0; i < entries; ++i) {
        const std::string n = std::to_string(i);
        Json entry { { "uuid", "e-" + n }, { "type", i % 3 == 0 ? "user" : i % 3 == 1 ? "tool" : "assistant" },
            { "timestamp", "2026-01-02T03:04:05Z" } };
        if (i % 3 == 1)
            entry["message"] = Json { { "toolUseId", "call-" + n }, { "toolName", "grep" }, { "input", { { "q", "x" } } },
                { "result", "12 matches" } };
        else
            entry["message"] = Json { { "content", "Entry " + n + " with **Markdown** and a formula $x^2$ in its text." } };
        items.push_back(entry);
    }
    return Json { { "entries", items }, { "nextCursor", "e-0" } }.dump();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);

    const ChatMessageList messages = conversation(2000);
    size_t rows = 0;
    const double grouping = medianUs(101, [&] { rows = groupForDisplay(messages).size(); });
    bench::figure(QStringLiteral("6 groupForDisplay over 2,000 messages"),
        QStringLiteral("%1 ms (%2 rows)").arg(grouping / 1000.0, 0, 'f', 3).arg(rows));

    const std::string page = transcriptPageJson(50);
    TranscriptMapper mapper;
    size_t mapped = 0;
    const double mapping = medianUs(1001, [&] {
        mapped = mapper.toMessages(TranscriptPage::fromJson(Json::parse(page)).entries).size();
    });
    bench::figure(QStringLiteral("6 transcript page of 50 entries: parse and map"),
        QStringLiteral("%1 ms (%2 messages)").arg(mapping / 1000.0, 0, 'f', 3).arg(mapped));

    // What a streamed answer is made of: mostly deltas, some tool traffic.
    const std::vector<std::string> frames {
        R"({"type":"content_delta","sessionId":"s-1","delta":"Hello"})",
        R"({"type":"thinking_delta","sessionId":"s-1","delta":"hmm, "})",
        R"({"type":"content_delta","sessionId":"s-1","delta":" $x^2"})",
        R"({"type":"tool_call","sessionId":"s-1","toolUseId":"u1","toolName":"grep","input":{"q":"x","n":[1,2]}})",
        R"({"type":"content_delta","sessionId":"s-1","delta":"| a |"})",
    };
    constexpr int kFrames = 200000;
    int decoded = 0;
    const double decoding = medianUs(5, [&] {
        decoded = 0;
        for (int i = 0; i < kFrames; ++i)
            decoded += decodeServerEvent(std::string_view(frames[size_t(i) % frames.size()])).has_value();
    });
    bench::figure(QStringLiteral("6 event decoder"),
        QStringLiteral("%1 frames/s").arg(qint64(kFrames / (decoding / 1e6))));
    return decoded == kFrames ? 0 : 1;
}
