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
        _printed.insert(m->id, Printed { m->text, true, m->toolCompleted || m->toolErrored, m->verdictAction.value_or(QString()),
            m, m->text.size() });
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
            if (answer && _options.json)
                break;
            // Pieces are appended to an entry in place, so the same entry can only have
            // grown; another entry under the same id (a reload) is compared once.
            const bool grown = p.entry == m && m->text.size() >= p.length;
            const QStringView printed = p.entry ? QStringView(p.entry->text).left(p.length) : QStringView();
            if (grown ? m->text.size() == p.length : m->text == printed)
                break;
            // Text that no longer continues what was printed: the entry was rewritten (a reload).
            const bool replaced = p.announced && !grown && !m->text.startsWith(printed);
            const QString piece = replaced || !p.announced ? m->text : m->text.mid(printed.size());
            const bool separate = !p.announced && !m->streaming; // a message of its own, such as a reminder's reply
            p.announced = true;
            p.entry = m;
            p.length = m->text.size();
            if (answer) {
                // The answer's pieces go out as they came, with nothing between them, even
                // when reasoning or a tool call split it into several entries.
                if (replaced || separate)
                    _output.endTextLine();
                if (replaced)
                    _line(QStringLiteral("[answer replaced]"));
                _output.text(piece);
            } else {
                // Reasoning and verification stream on standard error, under their label.
                _output.streamPiece(m->id, m->role == MessageRole::thinking ? QStringLiteral("[thinking] ") : QStringLiteral("[verify] "),
                    piece, replaced);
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
        _output.data(QString::fromStdString(displayRowToJson(row).dump()));
}
