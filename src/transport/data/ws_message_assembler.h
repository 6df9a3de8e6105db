#pragma once

#include "transport/data/ws_frame.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace ws {

// What one frame completes: a message, or a control frame passed on as it came.
struct Incoming {
    enum class Kind {
        text,
        invalidText, // a whole text message that is not UTF-8
        binary,
        ping,
        pong,
        close,
    };
    Kind kind = Kind::text;
    QString text;
    QByteArray bytes; // binary, ping, pong and close payloads
};

// Joins data frames into whole messages. A text message is decoded as UTF-8 only
// once it is whole: a server may cut a character between two fragments, and only
// the whole message has to be valid.
class MessageAssembler {
public:
    explicit MessageAssembler(qint64 maxMessage)
        : _maxMessage(maxMessage)
    {
    }

    // The message or control frame this frame completes, or nothing while a
    // message is still open. A frame out of sequence, or a message past the size
    // limit, sets failure() and yields nothing from then on.
    std::optional<Incoming> take(Frame frame);
    const std::optional<Failure>& failure() const { return _failure; }

private:
    std::optional<Incoming> _fail(quint16 code, const QString& reason);

    qint64 _maxMessage;
    bool _open = false;
    Opcode _opcode = Opcode::text;
    QByteArray _data;
    std::optional<Failure> _failure;
};

} // namespace ws
