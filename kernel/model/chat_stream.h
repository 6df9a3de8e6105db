#pragma once

#include "core/json/json.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// One tool call as the model streamed it: fragments of the arguments joined by index.
struct ModelToolCall {
    QString id;
    QString name;
    QString arguments; // JSON text, as the model wrote it
};

// A piece of text to pass on at once.
struct ModelPiece {
    enum Kind { Reasoning, Content };
    Kind kind;
    QString text;
};

// Reads the data of the events of one streamed chat completion: text pieces as they come,
// tool calls, usage, the finish reason, the end marker and errors the server sends in-band.
class ChatStream {
public:
    // Takes one event's data. Returns false when it holds an error or is not readable;
    // error() then says why.
    bool take(const QByteArray& data);

    QList<ModelPiece> takePieces();
    bool done() const { return _done; }
    QString error() const { return _error; }
    QString finishReason() const { return _finishReason; }
    const QList<ModelToolCall>& toolCalls() const { return _toolCalls; }
    std::optional<qint64> promptTokens() const { return _promptTokens; }
    std::optional<qint64> completionTokens() const { return _completionTokens; }
    // Everything streamed as answer text, for the next request's assistant message.
    QString content() const { return _content; }

private:
    void _toolDelta(const Json& fragment);

    QList<ModelPiece> _pieces;
    QList<ModelToolCall> _toolCalls;
    QList<qint64> _toolIndexes;
    QString _content;
    QString _finishReason;
    QString _error;
    std::optional<qint64> _promptTokens;
    std::optional<qint64> _completionTokens;
    bool _done = false;
};

// The message of an error object a model server sends ({"error": {"message": ...}} or a
// plain string), or empty.
QString modelErrorMessage(const Json& body);
