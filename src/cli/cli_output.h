#pragma once

#include <QString>
#include <cstdio>

// The two output streams of a run. Standard output carries the answer's text as it
// streamed (or JSON lines); standard error carries everything else, a labelled line at a
// time. On a terminal, text is made inert unless raw output was asked for; JSON lines are
// always written as they are. When both streams reach the same place, a line one of them
// left open is ended on standard error before the other writes, so that standard output
// never gets characters the answer does not have.
class CliOutput {
public:
    CliOutput(std::FILE* out, std::FILE* err, bool raw);

    // A piece of the answer (or another text meant for people) on standard output.
    void text(const QString& piece);
    // Ends an open line of standard output with a line break there: between a retracted
    // answer and its replacement, and before a reloaded one.
    void endTextLine();
    // One machine-readable line on standard output, never changed.
    void data(const QString& line);
    // A piece of a labelled stream on standard error (reasoning, verification): a new
    // entry (or a restarted one) starts a new line with its label, its further pieces continue it.
    void streamPiece(const QString& id, const QString& label, const QString& piece, bool restart = false);
    // One complete line on standard error.
    void line(const QString& text);
    // Ends the open lines on a terminal before the process ends.
    void finish();

private:
    enum class Owner { none, out, err };
    void _take(Owner next);
    void _endErrLine();
    void _put(std::FILE* f, bool inert, const QString& text);

    std::FILE* _out;
    std::FILE* _err;
    bool _outInert;
    bool _errInert;
    bool _outTerminal;
    bool _shared; // both streams lead to the same terminal, pipe or file
    bool _outOpen = false; // standard output's last line has no line break yet
    bool _errOpen = false;
    QString _errId; // the labelled entry whose line is open on standard error
    Owner _screen = Owner::none; // whose open line is the last one where both streams meet
};
