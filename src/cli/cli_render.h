#pragma once

#include "cli/cli_options.h"

#include <QByteArray>
#include <QString>

// The tree an answer is drawn from, as JSON: parsed at once, or fed in pieces of
// `pieces` characters through the chat view's streaming model.
QByteArray renderMarkdownJson(const QString& text, int pieces);

// `orvane-cli render`: reads the file or standard input, prints the JSON. Exit code.
int runRenderCommand(const CliOptions& options);
