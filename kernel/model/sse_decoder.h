#pragma once

#include <QByteArray>
#include <QList>

// Cuts a server-sent event stream into the data of its events. It works on bytes and only
// hands out whole events, so a character split between two network reads arrives whole.
class SseDecoder {
public:
    // Appends what arrived and returns the data of every event it completed ("data:" lines
    // joined by '\n'). Comments, ids and event names are skipped.
    QList<QByteArray> feed(const QByteArray& bytes);
    // True while bytes of an unfinished line wait for the rest.
    bool pending() const { return !_buffer.isEmpty() || !_data.isEmpty(); }
    // Bytes held without a line end; a server that never ends a line is cut off by the caller.
    qsizetype buffered() const { return _buffer.size() + _data.size(); }

private:
    QByteArray _buffer;
    QByteArray _data;
    bool _hasData = false;
};
