#pragma once

#include "core/registry/lifecycle.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "sessions/application/session_list_model.h"
#include "sessions/domain/session_summary.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

class SessionsApi;

// The user's conversations for the list screen and the chat page's title. Kept
// current by the list screen's loads, by this client's own changes and by the
// tenant events of other devices.
class SessionsController : public QObject, public Lifecycle {
    Q_OBJECT
    Q_PROPERTY(SessionListModel* items READ items CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    // Empty when there is none.
    Q_PROPERTY(QString errorText READ errorTextValue NOTIFY errorTextChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY nextCursorChanged)
    // Grows with every change of the summaries: a binding that calls resolveTitle()
    // reads it too, so that the title follows renames and loads.
    Q_PROPERTY(int revision READ revision NOTIFY summariesChanged)
public:
    explicit SessionsController(SessionsApi& api, LocalizationsProvider l10n = &currentLocalizations,
        QObject* parent = nullptr);

    SessionListModel* items() const { return _items; }
    const std::vector<SessionSummary>& summaries() const { return _items->items(); }
    const std::optional<QString>& nextCursor() const { return _nextCursor; }
    bool hasMore() const { return _nextCursor.has_value(); }
    bool isLoading() const { return _loads > 0; }
    int revision() const { return _revision; }
    const std::optional<QString>& errorText() const { return _errorText; }
    QString errorTextValue() const { return _errorText.value_or(QString()); }

    // Kernel failures end in errorText; anything else is rethrown.
    QCoro::Task<void> loadInitial();
    QCoro::Task<void> loadMore();
    QCoro::Task<void> setPinned(QString id, bool pinned);
    QCoro::Task<void> rename(QString id, QString title);
    QCoro::Task<void> softDelete(QString id);
    // A "session_changed" tenant event: "INSERT", "UPDATE" or "DELETE" of a conversation.
    QCoro::Task<void> applyTenantEvent(QString op, QString rowId);

    // For the views: the same operations, not awaited.
    Q_INVOKABLE void requestLoadInitial();
    Q_INVOKABLE void requestLoadMore();
    Q_INVOKABLE void requestSetPinned(const QString& id, bool pinned);
    Q_INVOKABLE void requestRename(const QString& id, const QString& title);
    Q_INVOKABLE void requestSoftDelete(const QString& id);

    // The chat page's title over the loaded summaries; an empty id means no open conversation.
    Q_INVOKABLE QString resolveTitle(const QString& fallbackTitle, const QString& activeSessionId,
        const QString& wechatTitle) const;

signals:
    void isLoadingChanged();
    void errorTextChanged();
    void nextCursorChanged();
    // The summaries changed (any row); the chat page's title follows it.
    void summariesChanged();

private:
    void _resort();
    void _setItems(std::vector<SessionSummary> items);
    void _setErrorText(std::optional<QString> text);
    void _setNextCursor(std::optional<QString> cursor);
    // Fetches the first page (no cursor) or the next one and replaces or extends the list.
    QCoro::Task<void> _loadPage(std::optional<QString> cursor);
    void _beginLoad();
    void _endLoad();
    QString _pick(const QString& english, const QString& chinese) const;
    void _detach(QCoro::Task<void> task, const char* what);

    SessionsApi& _api;
    LocalizationsProvider _l10n;
    SessionListModel* _items;
    std::optional<QString> _nextCursor;
    std::optional<QString> _errorText;
    int _loads = 0;
    int _revision = 0;
    // Bumped by every loadInitial: a page fetched for an older list is dropped.
    quint64 _generation = 0;
};
