/*
 * Cuts server bytes into frames and builds the client's masked frames. next() rereads the header
 * from the front of the buffer on each call and removes bytes only once a whole frame is there, so
 * a partial frame costs nothing but another try after the next append(). An empty result means
 * either more bytes are needed or the stream has failed; failure() tells which. A failure is
 * final, since the start of the next frame can no longer be found.
 */
#include "transport/data/ws_frame.h"

namespace ws {

namespace {

constexpr int kMaxControlPayload = 125;

bool isKnown(quint8 opcode)
{
    switch (static_cast<Opcode>(opcode)) {
    case Opcode::continuation:
    case Opcode::text:
    case Opcode::binary:
    case Opcode::close:
    case Opcode::ping:
    case Opcode::pong:
        return true;
    }
    return false;
}

} // namespace

std::optional<Frame> FrameReader::_fail(quint16 code, const QString& reason)
{
    _failure = Failure { code, reason };
    _buffer.clear();
    return std::nullopt;
}

std::optional<Frame> FrameReader::next()
{
    // The shortest header is two bytes, and both are read below.
    if (_failure || _buffer.size() < 2)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const quint8*>(_buffer.constData());
    const bool fin = bytes[0] & 0x80;
    const quint8 opcode = bytes[0] & 0x0F;
    if (bytes[0] & 0x70)
        return _fail(closeProtocolError, QStringLiteral("reserved bits set without an extension"));
    if (!isKnown(opcode))
        return _fail(closeProtocolError, QStringLiteral("unknown opcode %1").arg(opcode));
    if (bytes[1] & 0x80)
        return _fail(closeProtocolError, QStringLiteral("masked frame from the server"));

    qsizetype header = 2;
    // Values up to 125 are the length itself; 126 and 127 announce two or eight further bytes,
    // highest first. For example, 126 followed by 0x01 0x00 gives 256.
    quint64 length = bytes[1] & 0x7F;
    if (length == 126) {
        header = 4;
        if (_buffer.size() < header)
            return std::nullopt;
        length = (quint64(bytes[2]) << 8) | bytes[3];
    } else if (length == 127) {
        header = 10;
        if (_buffer.size() < header)
            return std::nullopt;
        length = 0;
        for (int i = 2; i < 10; ++i)
            length = (length << 8) | bytes[i];
        if (length >> 63)
            return _fail(closeProtocolError, QStringLiteral("frame length with the top bit set"));
    }

    // The limits are checked on the header alone, so a frame that announces too much fails before
    // its payload is buffered.
    const Frame probe { static_cast<Opcode>(opcode), fin, {} };
    if (probe.isControl() && (!fin || length > kMaxControlPayload))
        return _fail(closeProtocolError, QStringLiteral("fragmented or oversized control frame"));
    if (length > quint64(_maxPayload))
        return _fail(closeTooBig, QStringLiteral("frame larger than %1 bytes").arg(_maxPayload));
    // The difference cannot be negative, because the buffer was found to hold at least the header.
    if (quint64(_buffer.size() - header) < length)
        return std::nullopt;

    Frame frame { probe.opcode, fin, _buffer.mid(header, qsizetype(length)) };
    _buffer.remove(0, header + qsizetype(length));
    return frame;
}

QByteArray encodeClientFrame(Opcode opcode, const QByteArray& payload, std::array<quint8, 4> mask)
{
    QByteArray out;
    const quint64 length = quint64(payload.size());
    // 14 is the largest header: 2 fixed bytes, 8 of length and 4 of mask.
    out.reserve(payload.size() + 14);
    out.append(char(0x80 | static_cast<quint8>(opcode)));
    if (length <= 125) {
        out.append(char(0x80 | length));
    } else if (length <= 0xFFFF) {
        out.append(char(0x80 | 126));
        out.append(char(length >> 8));
        out.append(char(length & 0xFF));
    } else {
        out.append(char(0x80 | 127));
        for (int shift = 56; shift >= 0; shift -= 8)
            out.append(char((length >> shift) & 0xFF));
    }
    for (const quint8 m : mask)
        out.append(char(m));
    // The mask index counts from the first payload byte, not from the start of the frame.
    const qsizetype start = out.size();
    out.append(payload);
    char* data = out.data() + start;
    for (qsizetype i = 0; i < payload.size(); ++i)
        data[i] = char(quint8(data[i]) ^ mask[size_t(i % 4)]);
    return out;
}

QByteArray closePayload(quint16 code)
{
    // The high byte goes first: 1000 is 0x03E8 and is sent as 0x03, 0xE8.
    QByteArray out;
    out.append(char(code >> 8));
    out.append(char(code & 0xFF));
    return out;
}

} // namespace ws
