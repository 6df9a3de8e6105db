/*
 * Turns two records of the same answer, the streamed events and the stored rows, into lists of
 * ExpectedEntry that operator== can compare. expectedTranscript replays the stream and grows one
 * entry while deltas of one kind keep arriving; storedTranscript maps rows one to one. Both read
 * missing fields as empty text or false, so a field absent on both sides compares equal. describe
 * shortens a list for failure messages.
 */
#include "transcript_check.h"

#include "kernel_test_socket.h"

#include "core/json/lone_surrogates.h"

namespace {

// A delta as UTF-16, halves of a character cut in two included.
QString deltaOf(const Json& event)
{
    const Json* delta = json::member(event, "delta");
    // An event without a string delta gives empty text, but in expectedTranscript it still opens
    // an entry.
    return delta && delta->is_string() ? json::textKeepingHalves(delta->get_ref<const std::string&>()) : QString();
}

} // namespace

bool operator==(const ExpectedEntry& a, const ExpectedEntry& b)
{
    return a.type == b.type && a.text == b.text && a.isError == b.isError && a.visualPackage == b.visualPackage;
}

QList<ExpectedEntry> expectedTranscript(const QList<Json>& events)
{
    QList<ExpectedEntry> out;
    QString open; // type of the entry still growing, if any
    auto grow = [&](const QString& type, const QString& delta) {
        // After open is cleared the next delta starts a new entry: content, tool_call,
        // tool_result, content gives assistant, tool, assistant.
        if (open != type) {
            out.append(ExpectedEntry { type, {}, false, {} });
            open = type;
        }
        out.last().text += delta;
    };
    for (const Json& e : events) {
        const QString type = typeOf(e);
        const QString delta = deltaOf(e);
        if (type == QLatin1String("thinking_delta"))
            grow(QStringLiteral("thinking"), delta);
        else if (type == QLatin1String("content_delta"))
            grow(QStringLiteral("assistant"), delta);
        else if (type == QLatin1String("verify_delta"))
            grow(QStringLiteral("verify"), delta);
        else if (type == QLatin1String("verify_verdict") || type == QLatin1String("tool_call") || type == QLatin1String("message_stop"))
            open.clear();
        else if (type == QLatin1String("answer_replace")) {
            // Searches backwards because a verify entry may come after the answer: assistant,
            // verify, answer_replace drops the assistant entry and keeps the verify one.
            for (int i = int(out.size()) - 1; i >= 0; --i) {
                if (out[i].type == QLatin1String("assistant")) {
                    out.removeAt(i);
                    break;
                }
            }
            open.clear();
        } else if (type == QLatin1String("tool_result")) {
            // The entry is made from the result, so a tool_call that never gets one leaves no
            // entry.
            out.append(ExpectedEntry { QStringLiteral("tool"), json::string(e, "description").value_or(QString()),
                json::boolean(e, "isError").value_or(false), json::string(e, "visualPackage").value_or(QString()) });
            open.clear();
        } else if (type == QLatin1String("error")) {
            out.append(ExpectedEntry { QStringLiteral("system"), json::string(e, "message").value_or(QString()), false, {} });
            open.clear();
        }
    }
    return out;
}

QList<ExpectedEntry> storedTranscript(const Json& entries)
{
    QList<ExpectedEntry> out;
    for (const Json& e : entries) {
        const QString type = json::string(e, "type").value_or(QString());
        const Json& m = e["message"];
        if (type == QLatin1String("tool"))
            out.append(ExpectedEntry { type, json::string(m, "description").value_or(QString()), json::boolean(m, "isError").value_or(false),
                json::string(m, "visualPackage").value_or(QString()) });
        else
            out.append(ExpectedEntry { type, json::string(m, "content").value_or(QString()), false, {} });
    }
    return out;
}

QString describe(const QList<ExpectedEntry>& entries)
{
    QStringList lines;
    for (const ExpectedEntry& e : entries)
        lines << e.type + QStringLiteral(": ") + e.text.left(40).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return lines.join(QStringLiteral(" | "));
}

QString streamedText(const QList<Json>& events, const char* deltaType)
{
    QString out;
    // Text later withdrawn by answer_replace is still included here, unlike in expectedTranscript.
    for (const Json& e : events)
        if (isType(e, deltaType))
            out += deltaOf(e);
    return out;
}
