// What the conversation shows, written to the two output streams.
#include "cli/cli_runner.h"

#include "chat/application/chat_controller.h"
#include "chat/application/session_state.h"
#include "cli/cli_format.h"
#include "cli/display_rows_json.h"
#include "core/json/json.h"

void CliRunner::_markAllPrinted()
{
    SessionState* s = _session();
    if (!s)
        return;
    for (const ChatMessagePtr& m : s->messages()->list())
        _printed.insert(m->id, Printed { m->text, true, m->toolCompleted || m->toolErrored, m->verdictAction.value_or(QString()) });
}

// Prints what changed in the conversation since the last call, from the entries
// the chat engine keeps: answer text to standard output, the rest to standard error.
void CliRunner::_sync()
{
    SessionState* s = _session();
    if (!s)
        return;
    for (const ChatMessagePtr& m : s->messages()->list()) {
        Printed& p = _printed[m->id];
        switch (m->role) {
        case MessageRole::user:
            p.announced = true;
            p.text = m->text;
            break;
        case MessageRole::assistant:
        case MessageRole::thinking:
        case MessageRole::verify: {
            const bool answer = m->role == MessageRole::assistant;
            if (answer && _options.json) {
                p.text = m->text;
                break;
            }
            if (m->text == p.text)
                break;
            const bool replaced = p.announced && !m->text.startsWith(p.text);
            if (replaced && answer)
                _line(QStringLiteral("[answer replaced]"));
            const QString piece = replaced || !p.announced ? m->text : m->text.mid(p.text.size());
            p.announced = true;
            p.text = m->text;
            if (answer) {
                if ((_outId != m->id || replaced) && _outPartial)
                    _write(Stream::out, QStringLiteral("\n"));
                _outId = m->id;
                _write(Stream::out, piece);
                _outPartial = !piece.endsWith(QLatin1Char('\n'));
            } else {
                // Reasoning and verification stream on standard error, under their label.
                if (_errId != m->id || replaced) {
                    _endErrLine();
                    _write(Stream::err, m->role == MessageRole::thinking ? QStringLiteral("[thinking] ") : QStringLiteral("[verify] "));
                }
                _errId = m->id;
                _write(Stream::err, piece);
                _errPartial = !piece.endsWith(QLatin1Char('\n'));
            }
            break;
        }
        case MessageRole::tool: {
            const QString name = m->toolName.value_or(QStringLiteral("tool"));
            if (!p.announced) {
                p.announced = true;
                _line(QStringLiteral("[tool] ") + name + (m->toolInput ? QLatin1Char(' ') + compact(*m->toolInput) : QString()));
            }
            if (!p.toolDone && (m->toolCompleted || m->toolErrored)) {
                p.toolDone = true;
                _line(QStringLiteral("[tool] ") + name + (m->toolErrored ? QStringLiteral(" failed") : QStringLiteral(" done"))
                    + (m->text.isEmpty() ? QString() : QStringLiteral(": ") + oneLine(m->text)));
            }
            break;
        }
        case MessageRole::system:
            if (!p.announced || p.text != m->text) {
                p.announced = true;
                p.text = m->text;
                _line(QStringLiteral("[notice] ") + oneLine(m->text));
            }
            break;
        }
    }
}

void CliRunner::_printRows()
{
    SessionState* s = _session();
    if (!s)
        return;
    for (const ChatListItem& row : s->displayItems()->items())
        _write(Stream::out, QString::fromStdString(displayRowToJson(row).dump()) + QLatin1Char('\n'));
}

void CliRunner::_write(Stream stream, const QString& text)
{
    if (text.isEmpty())
        return;
    std::FILE* f = stream == Stream::out ? _out : _err;
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
    std::fflush(f);
}

void CliRunner::_line(const QString& text)
{
    _endErrLine();
    _write(Stream::err, text + QLatin1Char('\n'));
}

void CliRunner::_endErrLine()
{
    if (_errPartial)
        _write(Stream::err, QStringLiteral("\n"));
    _errPartial = false;
    _errId.clear();
}

void CliRunner::_endOpenLine()
{
    _endErrLine();
    if (_outPartial)
        _write(Stream::out, QStringLiteral("\n"));
    _outPartial = false;
    _outId.clear();
}
