#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

// WebSocket frames as they travel (RFC 6455 section 5): the client reads the
// server's unmasked frames and writes its own masked.
namespace ws {

enum class Opcode : quint8 {
    continuation = 0x0,
    text = 0x1,
    binary = 0x2,
    close = 0x8,
    ping = 0x9,
    pong = 0xA,
};

// Close codes the client sends when it fails a connection.
enum CloseCode : quint16 {
    closeNormal = 1000,
    closeProtocolError = 1002,
    closeTooBig = 1009,
};

struct Frame {
    Opcode opcode = Opcode::text;
    bool fin = true;
    QByteArray payload;

    bool isControl() const { return (static_cast<quint8>(opcode) & 0x8) != 0; }
};

// Why a connection is failed: the close code to send and a reason for the log.
struct Failure {
    quint16 code = closeProtocolError;
    QString reason;
};

// Cuts frames out of the bytes read so far. Frames may arrive split anywhere.
class FrameReader {
public:
    explicit FrameReader(qint64 maxPayload)
        : _maxPayload(maxPayload)
    {
    }

    void append(const QByteArray& bytes) { _buffer.append(bytes); }

    // The next whole frame, or nothing while more bytes are needed. A frame that
    // breaks the framing rules sets failure() and yields nothing from then on.
    std::optional<Frame> next();
    const std::optional<Failure>& failure() const { return _failure; }

private:
    std::optional<Frame> _fail(quint16 code, const QString& reason);

    qint64 _maxPayload;
    QByteArray _buffer;
    std::optional<Failure> _failure;
};

// One whole client frame with the given masking key.
QByteArray encodeClientFrame(Opcode opcode, const QByteArray& payload, std::array<quint8, 4> mask);

// A close frame's payload carrying only the code.
QByteArray closePayload(quint16 code);

} // namespace ws
