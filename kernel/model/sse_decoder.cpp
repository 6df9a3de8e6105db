/*
 * Splits incoming bytes into lines, gathers the data lines of an event and hands it out at the
 * blank line that ends it. _buffer carries an unfinished line over to the next feed(), _data and
 * _hasData an unfinished event.
 */
#include "model/sse_decoder.h"

QList<QByteArray> SseDecoder::feed(const QByteArray& bytes)
{
    _buffer += bytes;
    QList<QByteArray> events;
    qsizetype start = 0;
    while (true) {
        qsizetype end = start;
        while (end < _buffer.size() && _buffer[end] != '\n' && _buffer[end] != '\r')
            ++end;
        if (end >= _buffer.size())
            break;
        // "\r\n" is one line end; a lone '\r' at the buffer's end may still get its '\n'.
        qsizetype next = end + 1;
        if (_buffer[end] == '\r') {
            // After "data: a\r" nothing is returned and the line is kept; "\n\n" in the next read
            // then completes the event "a".
            if (next >= _buffer.size())
                break;
            if (_buffer[next] == '\n')
                ++next;
        }
        const QByteArray line = _buffer.mid(start, end - start);
        start = next;
        if (line.isEmpty()) {
            // A flag and not a test for empty _data: a bare "data:" line makes an event with empty
            // data, while a blank line after a comment makes none.
            if (_hasData)
                events.append(_data);
            _data.clear();
            _hasData = false;
            continue;
        }
        if (line.startsWith(':'))
            continue;
        const qsizetype colon = line.indexOf(':');
        const QByteArray field = colon < 0 ? line : line.left(colon);
        if (field != "data")
            continue;
        QByteArray value = colon < 0 ? QByteArray() : line.mid(colon + 1);
        // Only one space belongs to the syntax, so "data:  x" keeps its second one.
        if (value.startsWith(' '))
            value.remove(0, 1);
        if (_hasData)
            _data += '\n';
        _data += value;
        _hasData = true;
    }
    _buffer.remove(0, start);
    return events;
}
