#include "export/application/export_controller.h"

#include "core/kernel_api/humanize_kernel_error.h"
#include "export/application/conversation_export.h"
#include "export/data/export_file.h"
#include "export/data/export_source.h"
#include "export/domain/export_file_name.h"

#include <QCoroFuture>
#include <QDir>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

ExportController::ExportController(KernelApiHttpClient& http, LocalizationsProvider l10n, QObject* parent)
    : QObject(parent)
    , _http(http)
    , _l10n(std::move(l10n))
{
}

QUrl ExportController::suggestedFile(const QString& title) const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A documents folder that was never made would fail the save: the home folder is there.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QUrl::fromLocalFile(QDir(folder).filePath(exportFileName(title, ExportFormat::markdown)));
}

QString ExportController::formatFor(const QUrl& file, int filterIndex) const
{
    // Lower case is used for the comparison only: "Talk.HTML" gives html, while "talk.txt" matches
    // nothing and follows the filter.
    const QString path = file.path().toLower();
    if (path.endsWith(QLatin1String(".html")) || path.endsWith(QLatin1String(".htm")))
        return QStringLiteral("html");
    if (path.endsWith(QLatin1String(".md")) || path.endsWith(QLatin1String(".markdown")))
        return QStringLiteral("md");
    return filterIndex == 1 ? QStringLiteral("html") : QStringLiteral("md");
}

void ExportController::requestExport(const QString& sessionId, const QUrl& file, const QString& format)
{
    if (_busy) {
        emit failed(QStringLiteral("An export is already running."));
        return;
    }
    if (sessionId.isEmpty() || !file.isLocalFile()) {
        emit failed(QStringLiteral("Choose a file on this computer."));
        return;
    }
    _run(sessionId, file.toLocalFile(), exportFormatNamed(format).value_or(ExportFormat::markdown));
}

// The strings are taken by value because requestExport() returns at the first suspension, while
// the coroutine still needs them.
QCoro::Task<void> ExportController::_run(QString sessionId, QString path, ExportFormat format)
{
    _busy = true;
    emit busyChanged();
    const QString error = co_await exportTo(std::move(sessionId), path, format);
    // Cleared before the outcome is signalled, so a slot on exported() or failed() can start the
    // next export.
    _busy = false;
    emit busyChanged();
    if (error.isEmpty())
        emit exported(path);
    else
        emit failed(error);
}

QCoro::Task<QString> ExportController::exportTo(QString sessionId, QString path, ExportFormat format)
{
    ExportDocument document;
    // The source is a named local: a temporary inside a co_await expression is
    // destroyed twice by the compiler this builds with.
    ExportSource source(_http);
    QString fetchError;
    try {
        document = co_await source.fetch(sessionId);
    } catch (const std::exception& e) {
        fetchError = humanizeKernelError(e, _l10n ? _l10n() : nullptr);
    }
    if (!fetchError.isEmpty())
        co_return fetchError;
    // Formulas and the file are made on a worker thread with a TeX engine of its own.
    // The work and its future are named locals for the same reason as the source.
    auto work = [document = std::move(document), path, format] {
        ExportMath math;
        const QByteArray bytes
            = exportBytes(document, format, format == ExportFormat::html ? math.function() : ExportMathFunction());
        return writeExportFile(path, bytes);
    };
    QFuture<QString> written = QtConcurrent::run(std::move(work));
    const QString error = co_await written;
    co_return error;
}
