/*
 * Collects data frames until one carries fin, then hands out the whole message as text, binary or
 * invalid text. Control frames pass straight through, and _open, _opcode and _data hold the
 * unfinished message between calls. After a failure, take() ignores further frames.
 */
#include "transport/data/ws_message_assembler.h"

#include <QStringDecoder>

namespace ws {

std::optional<Incoming> MessageAssembler::_fail(quint16 code, const QString& reason)
{
    _failure = Failure { code, reason };
    _data.clear();
    _open = false;
    return std::nullopt;
}

std::optional<Incoming> MessageAssembler::take(Frame frame)
{
    if (_failure)
        return std::nullopt;
    // Control frames return before the message state is touched, so a ping between two fragments
    // leaves the message as it was.
    switch (frame.opcode) {
    case Opcode::ping:
        return Incoming { Incoming::Kind::ping, {}, std::move(frame.payload) };
    case Opcode::pong:
        return Incoming { Incoming::Kind::pong, {}, std::move(frame.payload) };
    case Opcode::close:
        return Incoming { Incoming::Kind::close, {}, std::move(frame.payload) };
    case Opcode::continuation:
        if (!_open)
            return _fail(closeProtocolError, QStringLiteral("continuation frame without a message to continue"));
        break;
    case Opcode::text:
    case Opcode::binary:
        if (_open)
            return _fail(closeProtocolError, QStringLiteral("new message before the last one ended"));
        _open = true;
        _opcode = frame.opcode;
        break;
    }

    // The limit covers the sum of the fragments and is checked before joining: with a limit of 10,
    // fragments of 6 and 5 bytes fail at the second.
    if (qint64(_data.size()) + qint64(frame.payload.size()) > _maxMessage)
        return _fail(closeTooBig, QStringLiteral("message larger than %1 bytes").arg(_maxMessage));
    if (_data.isEmpty())
        _data = std::move(frame.payload);
    else
        _data.append(frame.payload);
    if (!frame.fin)
        return std::nullopt;

    _open = false;
    // Leaves _data empty for the next message.
    QByteArray whole = std::exchange(_data, {});
    if (_opcode == Opcode::binary)
        return Incoming { Incoming::Kind::binary, {}, std::move(whole) };
    // Stateless makes a character cut off at the very end count as an error instead of being held
    // for a later call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(whole);
    if (utf8.hasError())
        return Incoming { Incoming::Kind::invalidText, {}, std::move(whole) };
    return Incoming { Incoming::Kind::text, std::move(text), {} };
}

} // namespace ws
