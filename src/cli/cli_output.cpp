/*
 * Writes a run's text to two C streams and remembers which of them has a line still open. A writer
 * first calls _take, which closes the other stream's line, then hands the bytes to _put and
 * records whether its own line stays open. The screen owner matters just when both streams reach
 * the same place; otherwise _take does nothing. Call finish last, since it ends open lines.
 */
#include "cli/cli_output.h"

#include "cli/terminal_text.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A null stream counts as no terminal.
bool isTerminal(std::FILE* f)
{
    return f && ::isatty(::fileno(f)) == 1;
}

// Equal device and inode mean one file, as after a shell's 2>&1; a failed fstat counts as
// separate.
bool sameDestination(std::FILE* a, std::FILE* b)
{
    struct stat sa {};
    struct stat sb {};
    if (!a || !b || ::fstat(::fileno(a), &sa) != 0 || ::fstat(::fileno(b), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace

CliOutput::CliOutput(std::FILE* out, std::FILE* err, bool raw)
    : _out(out)
    , _err(err)
    , _outInert(!raw && isTerminal(out))
    , _errInert(!raw && isTerminal(err))
    , _outTerminal(isTerminal(out))
    , _shared(sameDestination(out, err))
{
}

void CliOutput::text(const QString& piece)
{
    if (piece.isEmpty())
        return;
    _take(Owner::out);
    _put(_out, _outInert, piece);
    _outOpen = !piece.endsWith(QLatin1Char('\n'));
    if (_shared)
        _screen = _outOpen ? Owner::out : Owner::none;
}

void CliOutput::endTextLine()
{
    if (!_outOpen)
        return;
    _take(Owner::out);
    _put(_out, false, QStringLiteral("\n"));
    _outOpen = false;
    _screen = Owner::none;
}

void CliOutput::data(const QString& line)
{
    _take(Owner::out);
    _put(_out, false, line.endsWith(QLatin1Char('\n')) ? line : line + QLatin1Char('\n'));
    _outOpen = false;
    _screen = Owner::none;
}

void CliOutput::streamPiece(const QString& id, const QString& label, const QString& piece, bool restart)
{
    if (piece.isEmpty())
        return;
    _take(Owner::err);
    // The id outlives a piece ending in a line break, so the entry's next piece gets no second
    // label unless line() came between.
    if (_errId != id || restart) {
        _endErrLine();
        _put(_err, false, label);
        _errId = id;
    }
    _put(_err, _errInert, piece);
    _errOpen = !piece.endsWith(QLatin1Char('\n'));
    if (_shared)
        _screen = _errOpen ? Owner::err : Owner::none;
}

void CliOutput::line(const QString& text)
{
    _take(Owner::err);
    _endErrLine();
    _put(_err, _errInert, text);
    _put(_err, false, QStringLiteral("\n"));
}

void CliOutput::finish()
{
    _take(Owner::none);
    _endErrLine();
    if (_outOpen && _outTerminal && !_shared) {
        // Only for the eye: the shell's prompt starts on a line of its own.
        _put(_out, false, QStringLiteral("\n"));
        _outOpen = false;
    }
    std::fflush(_err);
    std::fflush(_out);
}

// Where both streams meet, the other stream's open line is ended on standard error.
void CliOutput::_take(Owner next)
{
    if (!_shared || _screen == Owner::none || _screen == next)
        return;
    if (_screen == Owner::err) {
        _endErrLine();
    } else {
        // _outOpen stays true: standard output itself still lacks its line break.
        _put(_err, false, QStringLiteral("\n"));
        _screen = Owner::none;
    }
}

void CliOutput::_endErrLine()
{
    if (_errOpen)
        _put(_err, false, QStringLiteral("\n"));
    _errOpen = false;
    _errId.clear();
    if (_screen == Owner::err)
        _screen = Owner::none;
}

void CliOutput::_put(std::FILE* f, bool inert, const QString& text)
{
    if (text.isEmpty())
        return;
    const QByteArray bytes = (inert ? inertTerminalText(text) : text).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
    // Each stream has its own buffer, so without this flush their writes could appear out of
    // order.
    std::fflush(f);
}
