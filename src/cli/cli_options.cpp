/*
 * Turns the argument list into checked options, a help request or a usage error with its message.
 * A first pass reads options and positional words in whatever order they come and checks each
 * value by itself. Then the first positional word becomes the command, and options that do not fit
 * it are refused. Nothing is printed and no file is opened here; the caller acts on the result.
 */
#include "cli/cli_options.h"

#include <QUrl>

// Written by hand and not derived from the parser, so a new or changed option has to be edited
// here as well.
QString cliUsageText()
{
    return QStringLiteral(
        "Usage:\n"
        "  orvane-cli [--server URL] [--ca-cert FILE] chat [--session ID] [--image FILE]\n"
        "             [--approve once|session|always|deny] [--answer \"QUESTION=ANSWER\"]...\n"
        "             [--json] [--raw] [--timeout SECONDS] TEXT\n"
        "  orvane-cli [--server URL] [--ca-cert FILE] sessions [--json] [--raw]\n"
        "  orvane-cli render [--stream N] [FILE]\n"
        "  orvane-cli [--server URL] [--ca-cert FILE] export --session ID [--format md|html]\n"
        "             [-o FILE] [--raw]\n"
        "\n"
        "Signs in with the e-mail and password in the environment variables ORVANE_EMAIL\n"
        "and ORVANE_PASSWORD (never on the command line) and talks to the built-in server,\n"
        "or to --server.\n"
        "\n"
        "Commands:\n"
        "  chat      Starts a conversation (or resumes --session ID), sends TEXT and prints\n"
        "            the answer to standard output as it streams. Reasoning, tool activity,\n"
        "            to-dos, permission requests, questions and notices go to standard error.\n"
        "  sessions  Lists your conversations: id, entries, last activity, title.\n"
        "  render    Prints the tree that an answer's Markdown is drawn from, as one JSON\n"
        "            document, for FILE or standard input. Needs no server and no sign-in.\n"
        "  export    Writes the whole conversation --session ID as Markdown (the text as\n"
        "            written, each entry with its role and time) or as one self-contained\n"
        "            web page, to FILE or standard output. A file is replaced only once it\n"
        "            is complete.\n"
        "\n"
        "Options:\n"
        "  --server URL        Base URL of the server (http:// or https://).\n"
        "  --ca-cert FILE      Also trust the certificate authorities in this PEM file.\n"
        "  --session ID        Continue this conversation instead of starting one.\n"
        "  --image FILE        Attach one image (PNG, JPEG, GIF or WebP).\n"
        "  --approve MODE      Answer permission requests: allow once, for the session,\n"
        "                      always, or deny. Without it every request is denied.\n"
        "  --answer Q=A        Answer the question whose text is Q with A (repeatable).\n"
        "                      A question without an answer is skipped.\n"
        "  --json              chat: print the conversation's rows as JSON lines at the end\n"
        "                      instead of the streamed answer. sessions: one JSON object a line.\n"
        "                      JSON lines are always written exactly as the server sent the text.\n"
        "  --raw               On a terminal, write the server's and the agent's text exactly as\n"
        "                      sent. Without it, control characters (other than newline and tab)\n"
        "                      and bidirectional overrides show as marks such as ^[ or <U+202E>.\n"
        "  --timeout SECONDS   Give up when the run has not ended by then (default 300).\n"
        "  --stream N          render: feed the text in pieces of N characters through the\n"
        "                      streaming model of the chat view (same output as without).\n"
        "  --format md|html    export: Markdown (default) or a web page.\n"
        "  -o, --output FILE   export: write to FILE instead of standard output.\n"
        "  -h, --help          Show this text.\n"
        "\n"
        "Exit status: 0 when the answer ended, 1 on a failure, 2 on a usage error,\n"
        "3 when the connection broke during the answer (the conversation is reloaded\n"
        "after reconnecting and, with --json, printed).\n");
}

namespace {

// Options that take a value, and where they are allowed.
bool takesValue(const QString& name)
{
    // A name listed here also needs a branch in the parser's chain below; without one its value
    // would be read and silently dropped. "-o" is the only short form that takes a value.
    static const QStringList names { QStringLiteral("--server"), QStringLiteral("--ca-cert"), QStringLiteral("--session"),
        QStringLiteral("--image"), QStringLiteral("--approve"), QStringLiteral("--answer"), QStringLiteral("--timeout"),
        QStringLiteral("--stream"), QStringLiteral("--format"), QStringLiteral("--output"), QStringLiteral("-o") };
    return names.contains(name);
}

} // namespace

// Stops at the first problem found, so the message names only that one. When an option is repeated
// the last value wins, except for --answer, which collects each pair in order.
CliParseResult parseCliArguments(const QStringList& arguments)
{
    CliOptions options;
    QStringList positional;
    bool onlyPositional = false;
    // Remembers that --format was written at all, so that other commands can refuse it even when
    // its value equals the default.
    bool formatGiven = false;
    for (int i = 0; i < arguments.size(); ++i) {
        QString arg = arguments[i];
        // A lone "-" counts as a word, not an option. Words may stand between options, so "chat
        // --json Hello" and "--json chat Hello" give the same result.
        if (onlyPositional || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            positional << arg;
            continue;
        }
        // Makes words with a leading dash possible: "chat -- -5" sends the text "-5". The marker
        // itself is dropped.
        if (arg == QLatin1String("--")) {
            onlyPositional = true;
            continue;
        }
        // Help returns at once, so whatever follows it is not checked; a mistake before it is
        // still reported first.
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help"))
            return CliHelpRequested {};
        // The switches are compared with the whole argument. "--json=1" does not match, is split
        // further down and ends as an unknown option.
        if (arg == QLatin1String("--json")) {
            options.json = true;
            continue;
        }
        if (arg == QLatin1String("--raw")) {
            options.raw = true;
            continue;
        }
        QString value;
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        bool inlineValue = false;
        // Splits "--name=value" at the first "=", so "--answer=Q=A" gives the value "Q=A". The
        // test for more than 2 demands at least one character after the dashes. Short options are
        // not split: "-o=x" is an unknown option, "-o x" is right.
        if (arg.startsWith(QLatin1String("--")) && eq > 2) {
            value = arg.mid(eq + 1);
            arg = arg.left(eq);
            inlineValue = true;
        }
        // Comes after the split, so the message shows the option's name without its value.
        if (!takesValue(arg))
            return CliUsageError { QStringLiteral("unknown option %1").arg(arg) };
        if (!inlineValue) {
            if (i + 1 >= arguments.size())
                return CliUsageError { QStringLiteral("%1 needs a value").arg(arg) };
            // Takes the next argument whatever it looks like, even with a leading dash, and moves
            // the index so the loop does not read it again.
            value = arguments[++i];
        }
        if (arg == QLatin1String("--server")) {
            const QUrl url(value, QUrl::StrictMode);
            if (!url.isValid() || url.host().isEmpty()
                || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
                return CliUsageError { QStringLiteral("--server needs an http:// or https:// URL") };
            options.server = value;
        } else if (arg == QLatin1String("--ca-cert")) {
            options.caCertFile = value;
        } else if (arg == QLatin1String("--session")) {
            // An id of blanks alone would otherwise count as given and get past the check that
            // export makes.
            if (value.trimmed().isEmpty())
                return CliUsageError { QStringLiteral("--session needs a conversation id") };
            options.sessionId = value.trimmed();
        } else if (arg == QLatin1String("--image")) {
            options.imageFile = value;
        } else if (arg == QLatin1String("--approve")) {
            static const QStringList modes { QStringLiteral("once"), QStringLiteral("session"), QStringLiteral("always"),
                QStringLiteral("deny") };
            if (!modes.contains(value))
                return CliUsageError { QStringLiteral("--approve takes once, session, always or deny") };
            options.approve = value;
        } else if (arg == QLatin1String("--answer")) {
            // The first "=" ends the question, so an answer may contain more of them but a
            // question none: "Sum?=a=b" answers "Sum?" with "a=b". An empty question is refused,
            // an empty answer such as "Sum?=" is accepted.
            const qsizetype at = value.indexOf(QLatin1Char('='));
            if (at <= 0)
                return CliUsageError { QStringLiteral("--answer takes \"QUESTION=ANSWER\"") };
            options.answers.emplace_back(value.left(at), value.mid(at + 1));
        } else if (arg == QLatin1String("--timeout")) {
            bool ok = false;
            // toInt also fails on fractions, on trailing letters and on numbers too large for an
            // int, so "1.5" and "30s" are refused along with 0 and negatives.
            const int seconds = value.toInt(&ok);
            if (!ok || seconds <= 0)
                return CliUsageError { QStringLiteral("--timeout takes a positive number of seconds") };
            options.timeoutSeconds = seconds;
        } else if (arg == QLatin1String("--format")) {
            if (value != QLatin1String("md") && value != QLatin1String("html"))
                return CliUsageError { QStringLiteral("--format takes md or html") };
            options.format = value;
            formatGiven = true;
        } else if (arg == QLatin1String("--output") || arg == QLatin1String("-o")) {
            // The command checks below read an empty name as "no -o given", so an empty value must
            // not get through.
            if (value.isEmpty())
                return CliUsageError { QStringLiteral("%1 needs a file name").arg(arg) };
            options.outputFile = value;
        } else if (arg == QLatin1String("--stream")) {
            bool ok = false;
            const int pieces = value.toInt(&ok);
            // Zero has to be refused here because a stream size of 0 means "not given" in the
            // check after render.
            if (!ok || pieces <= 0)
                return CliUsageError { QStringLiteral("--stream takes a positive number of characters") };
            options.streamPieces = pieces;
        }
    }

    if (positional.isEmpty())
        return CliUsageError { QStringLiteral("no command given") };
    // Removes the command from the list; what is left belongs to it as file name or message text.
    options.command = positional.takeFirst();
    // Render is settled first because it alone accepts --stream; the commands after it share one
    // check against that option.
    if (options.command == QLatin1String("render")) {
        if (positional.size() > 1)
            return CliUsageError { QStringLiteral("render takes at most one file") };
        if (options.server || options.caCertFile || options.sessionId || options.imageFile || options.approve
            || !options.answers.empty() || options.json || options.raw || formatGiven || !options.outputFile.isEmpty())
            return CliUsageError { QStringLiteral("render takes only --stream and a file") };
        // With no file given, value(0) yields an empty string, where indexing an empty list would
        // be an error.
        options.file = positional.value(0);
        return options;
    }
    if (options.streamPieces > 0)
        return CliUsageError { QStringLiteral("--stream belongs to render") };
    // Has its own branch ahead of the shared check on --format and -o, since it is the command
    // that accepts them.
    if (options.command == QLatin1String("export")) {
        if (!positional.isEmpty())
            return CliUsageError { QStringLiteral("export takes no text") };
        if (!options.sessionId)
            return CliUsageError { QStringLiteral("export needs --session ID") };
        if (options.imageFile || options.approve || !options.answers.empty() || options.json)
            return CliUsageError { QStringLiteral("export takes only --session, --format, -o, --raw and the server options") };
        return options;
    }
    // Export has returned by now, so this covers sessions, chat and unknown commands. An unknown
    // command with -o therefore gets this message, not the one about the command.
    if (formatGiven || !options.outputFile.isEmpty())
        return CliUsageError { QStringLiteral("--format and -o belong to export") };
    if (options.command == QLatin1String("sessions")) {
        if (!positional.isEmpty())
            return CliUsageError { QStringLiteral("sessions takes no text") };
        if (options.sessionId || options.imageFile || options.approve || !options.answers.empty())
            return CliUsageError { QStringLiteral("sessions takes only --json, --raw and the server options") };
        return options;
    }
    // An unknown command is noticed only here, after the options have been read, so a bad option
    // is reported before a misspelt command.
    if (options.command != QLatin1String("chat"))
        return CliUsageError { QStringLiteral("unknown command %1").arg(options.command) };
    // Words are joined by one space each: the arguments Hello, big and world become "Hello big
    // world". Spaces inside one quoted argument stay as they are.
    options.text = positional.join(QLatin1Char(' '));
    // An image can be sent without text. Trimming serves only this test; the message keeps its
    // outer blanks.
    if (options.text.trimmed().isEmpty() && !options.imageFile)
        return CliUsageError { QStringLiteral("chat needs a message text") };
    return options;
}
