#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

// What one run of the command-line client was asked to do.
struct CliOptions {
    QString command; // "chat", "sessions", "render" or "export"
    std::optional<QString> server;
    std::optional<QString> caCertFile;
    std::optional<QString> sessionId;
    std::optional<QString> imageFile;
    // "once", "session", "always" or "deny"; nothing means deny and say so.
    std::optional<QString> approve;
    // Question text to answer text, in the order given.
    std::vector<std::pair<QString, QString>> answers;
    bool json = false;
    // Text from the server goes to a terminal exactly as sent, control characters included.
    bool raw = false;
    int timeoutSeconds = 300;
    QString text;
    // render: the file to read (standard input when empty) and the piece size (0: all at once).
    QString file;
    int streamPieces = 0;
    // export: "md" or "html", and the file to write (standard output when empty).
    QString format = QStringLiteral("md");
    QString outputFile;
};

struct CliHelpRequested { };
struct CliUsageError {
    QString reason;
};

using CliParseResult = std::variant<CliOptions, CliHelpRequested, CliUsageError>;

// arguments without the program name.
CliParseResult parseCliArguments(const QStringList& arguments);

// The text printed by --help.
QString cliUsageText();

// Process exit codes.
namespace CliExit {
constexpr int ok = 0;
constexpr int failure = 1;
constexpr int usage = 2;
// The connection broke during the answer; the conversation was reloaded after reconnecting.
constexpr int connectionLost = 3;
}
