/*
 * Turns Markdown into the JSON of its parsed nodes, either in one parse or by feeding a streaming
 * model piece by piece. The command reads its whole input before converting it, and reports an
 * input it cannot open as a failure.
 */
#include "cli/cli_render.h"

#include "markdown/application/markdown_stream_model.h"
#include "markdown/domain/markdown_parser.h"
#include "markdown/domain/md_json.h"

#include <QFile>
#include <cstdio>

QByteArray renderMarkdownJson(const QString& text, int pieces)
{
    if (pieces <= 0)
        return markdown::nodesToJson(markdown::parseMarkdown(text));
    markdown::MarkdownStreamModel model;
    // Counts UTF-16 units; mid() shortens the last piece, so 10 units with pieces = 4 go in as 4,
    // 4 and 2.
    for (qsizetype at = 0; at < text.size(); at += pieces)
        model.appendText(text.mid(at, pieces));
    // The loop above never runs for empty text.
    if (text.isEmpty())
        model.setText(text);
    return markdown::nodesToJson(model.blocks());
}

int runRenderCommand(const CliOptions& options)
{
    QFile file;
    bool opened = false;
    if (options.file.isEmpty() || options.file == QLatin1String("-"))
        opened = file.open(stdin, QIODevice::ReadOnly);
    else {
        file.setFileName(options.file);
        opened = file.open(QIODevice::ReadOnly);
    }
    if (!opened) {
        std::fprintf(stderr, "orvane-cli: cannot read %s\n",
            options.file.isEmpty() ? "standard input" : options.file.toLocal8Bit().constData());
        return CliExit::failure;
    }
    const QString text = QString::fromUtf8(file.readAll());
    const QByteArray json = renderMarkdownJson(text, options.streamPieces);
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    return CliExit::ok;
}
