/*
 * Collects streamed deltas into one open segment, held in _openType and _openText, and stores it
 * when something of another kind arrives. The delta methods append to that segment, _close turns
 * it into a message, and _append writes the message and tells the callback. Tool and system
 * entries close the segment first, which keeps the transcript in stream order. finish has to be
 * the last call, or the text still open is never stored.
 */
#include "agent/turn_recorder.h"

#include "kernel_context.h"
#include "store/conversation_store.h"

TurnRecorder::TurnRecorder(ConversationStore& store, QString conversationId, Appended onAppended)
    : _store(store)
    , _conversationId(std::move(conversationId))
    , _onAppended(std::move(onAppended))
{
}

void TurnRecorder::_append(const QString& type, const Json& message)
{
    const TranscriptEntryRow row = _store.append(_conversationId, type, message, nowMs());
    // Remembered so that answerReplace can remove this entry later.
    if (type == QLatin1String("assistant"))
        _lastAssistantUuid = row.uuid;
    if (_onAppended)
        _onAppended(row);
}

void TurnRecorder::_close(const QString& stopReason)
{
    // The segment is copied and cleared before anything is stored, so the callback run by _append
    // already finds the recorder with nothing open.
    const QString type = _openType;
    const QString text = _openText;
    _openType.clear();
    _openText.clear();
    if (type.isEmpty() || text.isEmpty())
        return; // an answer segment that never got text is not kept
    Json message = Json::object();
    if (type == QLatin1String("assistant"))
        message["role"] = "assistant";
    message["content"] = toStd(text);
    // Only an answer carries a stop reason, and only finish passes one; segments closed by a
    // change of type have none.
    if (!stopReason.isEmpty() && type == QLatin1String("assistant"))
        message["stopReason"] = toStd(stopReason);
    _append(type, message);
}

void TurnRecorder::thinking(const QString& delta)
{
    if (_openType != QLatin1String("thinking"))
        _close();
    // Set after _close, which clears the type. For a delta of the same type it changes nothing and
    // the text simply grows.
    _openType = QStringLiteral("thinking");
    _openText += delta;
    _streamed += delta;
}

void TurnRecorder::content(const QString& delta)
{
    if (_openType != QLatin1String("assistant"))
        _close();
    _openType = QStringLiteral("assistant");
    _openText += delta;
    _streamed += delta;
}

void TurnRecorder::verify(const QString& delta)
{
    if (_openType != QLatin1String("verify"))
        _close();
    _openType = QStringLiteral("verify");
    _openText += delta;
    _streamed += delta;
}

void TurnRecorder::verdict(const QString& action, const QString& deficiency)
{
    // A verdict belongs to the open verify text and is ignored without one. The entry is written
    // here instead of by _close, which would store the text without its verdict.
    if (_openType != QLatin1String("verify"))
        return;
    Json message = Json::object();
    message["content"] = toStd(_openText);
    message["verdict"] = toStd(action);
    message["deficiency"] = toStd(deficiency);
    _openType.clear();
    _openText.clear();
    _append(QStringLiteral("verify"), message);
}

void TurnRecorder::answerReplace()
{
    // An answer still open was never stored, so forgetting it is enough. Once a verify run has
    // closed it, the stored entry must be dropped by its uuid instead. _streamed keeps the
    // withdrawn text in both cases.
    if (_openType == QLatin1String("assistant")) {
        _openType.clear();
        _openText.clear();
        return;
    }
    if (!_lastAssistantUuid.isEmpty()) {
        _store.dropEntry(_lastAssistantUuid, nowMs());
        _lastAssistantUuid.clear();
    }
}

void TurnRecorder::tool(const QString& toolUseId, const QString& toolName, const Json& input, const QString& description,
    bool isError, const Json& content, const QString& visualPackage)
{
    _close();
    Json message = Json::object();
    message["tool_use_id"] = toStd(toolUseId);
    message["toolName"] = toStd(toolName);
    message["input"] = input;
    message["description"] = toStd(description);
    message["isError"] = isError;
    message["content"] = content;
    if (!visualPackage.isEmpty())
        message["visualPackage"] = toStd(visualPackage);
    _append(QStringLiteral("tool"), message);
}

void TurnRecorder::system(const QString& text, const QString& kind)
{
    _close();
    _append(QStringLiteral("system"), Json { { "content", toStd(text) }, { "kind", toStd(kind) } });
}

void TurnRecorder::finish(const QString& stopReason) { _close(stopReason); }
