#pragma once

#include "export/domain/export_document.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

class KernelApiHttpClient;

// Saves a conversation to a file for the menus of the list and the chat page. The
// whole transcript is fetched, the file is made and written off the UI thread, and
// the outcome comes back as exported() or failed() with a sentence to show.
class ExportController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit ExportController(KernelApiHttpClient& http, LocalizationsProvider l10n = &currentLocalizations,
        QObject* parent = nullptr);

    bool busy() const { return _busy; }

    // Where the save dialog starts: the title made safe as a file name, .md, in the documents folder.
    Q_INVOKABLE QUrl suggestedFile(const QString& title) const;
    // The format a chosen file gets: its extension decides, else the dialog's filter (0 Markdown, 1 web page).
    Q_INVOKABLE QString formatFor(const QUrl& file, int filterIndex) const;
    // One export at a time; a request while one runs is refused with failed().
    Q_INVOKABLE void requestExport(const QString& sessionId, const QUrl& file, const QString& format);

    // An empty string when the file was written, else the reason.
    QCoro::Task<QString> exportTo(QString sessionId, QString path, ExportFormat format);

signals:
    void busyChanged();
    void exported(const QString& path);
    void failed(const QString& reason);

private:
    QCoro::Task<void> _run(QString sessionId, QString path, ExportFormat format);

    KernelApiHttpClient& _http;
    LocalizationsProvider _l10n;
    bool _busy = false;
};
