/*
 * Assembles a model's streamed answer from its events. take() reads one event at a time: text
 * becomes pieces that the caller collects with takePieces(), while the whole content, the tool
 * calls, the token counts and the finish reason build up in the object. When take() returns false,
 * _error holds the reason.
 */
#include "model/chat_stream.h"

namespace {

// A model's tool call may not grow without bound in the kernel's memory.
constexpr qsizetype kMaxArgumentsLength = 64 * 1024;
constexpr int kMaxToolCalls = 16;

// Joins neighbouring text of one kind, so "Hel" and "lo" become one piece, while a change of kind
// starts a new piece and keeps the order.
void append(QList<ModelPiece>& pieces, ModelPiece::Kind kind, const QString& text)
{
    if (text.isEmpty())
        return;
    if (!pieces.isEmpty() && pieces.last().kind == kind)
        pieces.last().text += text;
    else
        pieces.append({ kind, text });
}

} // namespace

// Accepts the error as a plain string or as an object with a message. An empty result means no
// error, so an object without a usable message gets a fixed text.
QString modelErrorMessage(const Json& body)
{
    const Json* error = json::member(body, "error");
    if (!error)
        return {};
    if (error->is_string())
        return toQ(error->get<std::string>());
    if (const auto message = json::string(*error, "message"); message && !message->isEmpty())
        return *message;
    return QStringLiteral("unknown error");
}

bool ChatStream::take(const QByteArray& data)
{
    if (data.trimmed() == "[DONE]") {
        _done = true;
        return true;
    }
    Json chunk;
    try {
        chunk = Json::parse(data.constData(), data.constData() + data.size());
    } catch (const std::exception&) {
        _error = QStringLiteral("The model server sent an event that is not JSON.");
        return false;
    }
    if (const QString message = modelErrorMessage(chunk); !message.isEmpty()) {
        _error = message;
        return false;
    }
    // Read before the choices, because the event that carries the usage may have an empty choices
    // list and return early below.
    if (const Json* usage = json::member(chunk, "usage"); usage && usage->is_object()) {
        if (const auto n = json::numberAsInt(*usage, "prompt_tokens"); n && *n >= 0)
            _promptTokens = *n;
        if (const auto n = json::numberAsInt(*usage, "completion_tokens"); n && *n >= 0)
            _completionTokens = *n;
    }
    const Json* choices = json::member(chunk, "choices");
    if (!choices || !choices->is_array() || choices->empty())
        return true;
    const Json& choice = (*choices)[0];
    if (const auto reason = json::string(choice, "finish_reason"))
        _finishReason = *reason;
    const Json* delta = json::member(choice, "delta");
    if (!delta || !delta->is_object())
        return true;
    if (const auto reasoning = json::string(*delta, "reasoning_content"))
        append(_pieces, ModelPiece::Reasoning, *reasoning);
    if (const auto content = json::string(*delta, "content")) {
        append(_pieces, ModelPiece::Content, *content);
        _content += *content;
    }
    if (const Json* calls = json::member(*delta, "tool_calls"); calls && calls->is_array())
        for (const Json& fragment : *calls)
            _toolDelta(fragment);
    return _error.isEmpty();
}

void ChatStream::_toolDelta(const Json& fragment)
{
    // Servers that send each call whole leave out the index; each such fragment is a call of its own.
    const auto index = json::numberAsInt(fragment, "index");
    // _toolIndexes runs parallel to _toolCalls and maps the server's index to a position in the
    // list.
    qsizetype at = index ? _toolIndexes.indexOf(*index) : -1;
    if (at < 0) {
        if (_toolCalls.size() >= kMaxToolCalls) {
            _error = QStringLiteral("The model asked for too many tools at once.");
            return;
        }
        _toolCalls.append(ModelToolCall {});
        // The list has already grown here, so calls without an index get -2, -3 and so on. These
        // differ from each other and from the -1 used above for no index.
        _toolIndexes.append(index.value_or(-1 - _toolCalls.size()));
        at = _toolCalls.size() - 1;
    }
    ModelToolCall& call = _toolCalls[at];
    if (const auto id = json::string(fragment, "id"); id && !id->isEmpty())
        call.id = *id;
    const Json* function = json::member(fragment, "function");
    if (!function)
        return;
    if (const auto name = json::string(*function, "name"); name && !name->isEmpty())
        call.name = *name;
    // Arguments arrive in parts and are joined, while the id and name replace earlier values and
    // an empty one is ignored.
    if (const auto arguments = json::string(*function, "arguments"))
        call.arguments += *arguments;
    if (call.arguments.size() > kMaxArgumentsLength)
        _error = QStringLiteral("The model's tool call is too long.");
}

// The swap leaves _pieces empty, so each piece is handed out once. _content still keeps the full
// text.
QList<ModelPiece> ChatStream::takePieces()
{
    QList<ModelPiece> out;
    out.swap(_pieces);
    return out;
}
