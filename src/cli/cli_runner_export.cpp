// A conversation written out as Markdown or a web page.
#include "cli/cli_runner.h"

#include "export/application/conversation_export.h"
#include "export/data/export_file.h"
#include "export/data/export_source.h"

QCoro::Task<void> CliRunner::_export()
{
    const ExportFormat format = exportFormatNamed(_options.format).value_or(ExportFormat::markdown);
    const ExportDocument document = co_await ExportSource(*_services.http).fetch(*_options.sessionId);
    // The page's formulas are drawn here, on this thread; the run has no other work meanwhile.
    ExportMath math;
    const QByteArray bytes = exportBytes(document, format, format == ExportFormat::html ? math.function() : ExportMathFunction());
    if (_options.outputFile.isEmpty()) {
        _output.text(QString::fromUtf8(bytes));
    } else {
        const QString error = writeExportFile(_options.outputFile, bytes);
        if (!error.isEmpty())
            throw CliFailure(error);
        _line(QStringLiteral("[export] ") + _options.outputFile);
    }
    _finish(CliExit::ok);
}
