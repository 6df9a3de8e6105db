/*
 * Keeps the loaded conversations in step with the server: it loads them page by page, carries out
 * pin, rename and delete, and applies notices about changes made elsewhere. Coroutines do the
 * work, and the request methods start them for callers that cannot await. Results pass through
 * _setItems, _setErrorText and _setNextCursor, which emit a signal only on a real change. The list
 * can change during any co_await, so code after one reads summaries() again instead of relying on
 * an earlier copy or iterator.
 */
#include "sessions/application/sessions_controller.h"

#include "core/kernel_api/humanize_kernel_error.h"
#include "core/kernel_api/kernel_api_exception.h"
#include "core/logging/debug_print.h"
#include "sessions/data/sessions_api.h"
#include "sessions/domain/session_title.h"

#include <algorithm>
#include <exception>

namespace {

const QString kInsert = QStringLiteral("INSERT");
const QString kUpdate = QStringLiteral("UPDATE");
const QString kDelete = QStringLiteral("DELETE");

std::vector<SessionSummary>::const_iterator findId(const std::vector<SessionSummary>& items, const QString& id)
{
    return std::find_if(items.begin(), items.end(), [&](const SessionSummary& s) { return s.sessionId == id; });
}

bool holds(const std::vector<SessionSummary>& items, const QString& id)
{
    return findId(items, id) != items.end();
}

} // namespace

SessionsController::SessionsController(SessionsApi& api, LocalizationsProvider l10n, QObject* parent)
    : QObject(parent)
    , _api(api)
    , _l10n(std::move(l10n))
    , _items(new SessionListModel(this))
{
}

QCoro::Task<void> SessionsController::loadInitial()
{
    // Raised before the page request so that loads already under way recognise themselves as
    // outdated.
    ++_generation;
    _setErrorText(std::nullopt);
    co_await _loadPage(std::nullopt);
}

QCoro::Task<void> SessionsController::loadMore()
{
    // Without a cursor there is no further page, and during a running load a second request could
    // fetch the same page again.
    if (!_nextCursor || isLoading())
        co_return;
    co_await _loadPage(*_nextCursor);
}

QCoro::Task<void> SessionsController::_loadPage(std::optional<QString> cursor)
{
    // Remembered across the wait: if this load starts at 4 and loadInitial raises the counter to 5
    // meanwhile, the page is thrown away.
    const quint64 generation = _generation;
    _beginLoad();
    // Holds an unexpected exception until _endLoad has run; otherwise the load count would never
    // return to 0.
    std::exception_ptr other;
    try {
        SessionListPage page = co_await _api.list(cursor);
        // A later loadInitial owns the list now: this page belongs to one that is gone,
        // and appending it would repeat rows.
        if (generation == _generation) {
            std::vector<SessionSummary> next;
            // A load with a cursor extends the current rows, while one without replaces them.
            if (cursor)
                next = summaries();
            next.insert(next.end(), std::make_move_iterator(page.items.begin()),
                std::make_move_iterator(page.items.end()));
            _setItems(std::move(next));
            _setNextCursor(page.nextCursor);
        }
    } catch (const KernelApiException& e) {
        // Failures of outdated loads are not shown. The rows and the cursor stay as they were, so
        // loadMore can try the same page again.
        if (generation == _generation)
            _setErrorText(humanizeKernelError(e, _l10n ? _l10n() : nullptr));
    } catch (...) {
        other = std::current_exception();
    }
    _endLoad();
    if (other)
        std::rethrow_exception(other);
}

// Shows the new pin state at once and takes it back if the server call fails. The id is taken by
// value because the coroutine still needs it after the caller's string may be gone.
QCoro::Task<void> SessionsController::setPinned(QString id, bool pinned)
{
    _setErrorText(std::nullopt);
    auto it = findId(summaries(), id);
    if (it == summaries().end())
        co_return;
    // Copied, because _setItems changes the vector the iterator points into; the copy also serves
    // to undo the change.
    const SessionSummary previous = *it;
    std::vector<SessionSummary> next = summaries();
    next[static_cast<size_t>(it - summaries().begin())] = previous.withPinned(pinned);
    _setItems(std::move(next));
    _resort();

    std::optional<QString> failure;
    try {
        co_await _api.setPinned(id, pinned);
    } catch (const std::exception& e) {
        failure = humanizeKernelError(e, _l10n ? _l10n() : nullptr);
    }
    if (!failure)
        co_return;
    // Starts from the current list, so rows loaded during the call are kept. If the conversation
    // has left the list in the meantime, there is nothing to restore.
    std::vector<SessionSummary> back = summaries();
    auto again = std::find_if(back.begin(), back.end(), [&](const SessionSummary& s) { return s.sessionId == id; });
    if (again != back.end())
        *again = previous;
    _setItems(std::move(back));
    _resort();
    _setErrorText(failure);
}

// Waits for the server before touching the list, unlike setPinned, so a failure needs no undoing.
QCoro::Task<void> SessionsController::rename(QString id, QString title)
{
    _setErrorText(std::nullopt);
    bool failed = false;
    try {
        co_await _api.rename(id, title);
    } catch (const std::exception&) {
        failed = true;
    }
    if (failed) {
        _setErrorText(_pick(QStringLiteral("Couldn't rename the conversation. Please try again."),
            QStringLiteral("无法重命名会话，请稍后重试。")));
        co_return;
    }
    std::vector<SessionSummary> next = summaries();
    for (SessionSummary& s : next) {
        if (s.sessionId == id) {
            s = s.withTitle(title);
            break;
        }
    }
    _setItems(std::move(next));
}

QCoro::Task<void> SessionsController::softDelete(QString id)
{
    _setErrorText(std::nullopt);
    bool failed = false;
    try {
        co_await _api.softDelete(id);
    } catch (const std::exception&) {
        failed = true;
    }
    if (failed) {
        _setErrorText(_pick(QStringLiteral("Couldn't delete the conversation. Please try again."),
            QStringLiteral("无法删除会话，请稍后重试。")));
        co_return;
    }
    std::vector<SessionSummary> next = summaries();
    // Erasing by id does nothing if a delete notice has already taken the row out.
    std::erase_if(next, [&](const SessionSummary& s) { return s.sessionId == id; });
    _setItems(std::move(next));
}

// Handles INSERT, UPDATE and DELETE; other values of op have no effect. Only the id of the row
// arrives, so its content has to be fetched.
QCoro::Task<void> SessionsController::applyTenantEvent(QString op, QString rowId)
{
    if (op == kInsert) {
        // The new row's place is unknown here, so the first page is loaded again and replaces the
        // list.
        co_await loadInitial();
    } else if (op == kUpdate) {
        std::optional<SessionDetail> detail;
        bool gone = false;
        try {
            detail = co_await _api.get(rowId);
        } catch (const ClientErrorException& e) {
            // Only a 404 proves that the conversation is gone. Other client errors leave detail
            // empty, and the list stays unchanged.
            gone = e.statusCode() == 404;
        } catch (const std::exception&) {
            // Another device's change shows at the next load instead.
        }
        if (gone) {
            std::vector<SessionSummary> next = summaries();
            std::erase_if(next, [&](const SessionSummary& s) { return s.sessionId == rowId; });
            _setItems(std::move(next));
        } else if (detail && holds(summaries(), rowId)) {
            // In place, without resorting: the row does not jump under the user's pointer.
            std::vector<SessionSummary> next = summaries();
            for (SessionSummary& s : next) {
                if (s.sessionId == rowId) {
                    s = detail->summary;
                    break;
                }
            }
            _setItems(std::move(next));
        } else if (detail) {
            // The conversation exists but is not among the loaded rows, so the first page is read
            // again in case it now belongs there.
            co_await loadInitial();
        }
    } else if (op == kDelete) {
        std::vector<SessionSummary> next = summaries();
        std::erase_if(next, [&](const SessionSummary& s) { return s.sessionId == rowId; });
        _setItems(std::move(next));
    }
}

void SessionsController::requestLoadInitial() { _detach(loadInitial(), "loadInitial"); }
void SessionsController::requestLoadMore() { _detach(loadMore(), "loadMore"); }
void SessionsController::requestSetPinned(const QString& id, bool pinned) { _detach(setPinned(id, pinned), "setPinned"); }
void SessionsController::requestRename(const QString& id, const QString& title) { _detach(rename(id, title), "rename"); }
void SessionsController::requestSoftDelete(const QString& id) { _detach(softDelete(id), "softDelete"); }

QString SessionsController::resolveTitle(
    const QString& fallbackTitle, const QString& activeSessionId, const QString& wechatTitle) const
{
    // An empty id stands for no active conversation and is passed on as nullopt.
    const std::optional<QString> active = activeSessionId.isEmpty() ? std::nullopt : std::optional<QString>(activeSessionId);
    return resolveSessionTitle(fallbackTitle, active, summaries(), wechatTitle);
}

// Pinned rows come first, and within each group the latest lastSeenAt leads. A pinned row from
// 09:00 thus stands above unpinned ones from 11:00 and 10:00. Rows that tie keep their present
// order because the sort is stable.
void SessionsController::_resort()
{
    std::vector<SessionSummary> sorted = summaries();
    std::stable_sort(sorted.begin(), sorted.end(), [](const SessionSummary& a, const SessionSummary& b) {
        if (a.pinned != b.pinned)
            return a.pinned;
        return a.lastSeenAt > b.lastSeenAt;
    });
    _setItems(std::move(sorted));
}

void SessionsController::_setItems(std::vector<SessionSummary> items)
{
    // An identical list leaves the revision alone and emits nothing.
    if (items == summaries())
        return;
    _items->setAll(std::move(items));
    ++_revision;
    emit summariesChanged();
}

void SessionsController::_setErrorText(std::optional<QString> text)
{
    if (text == _errorText)
        return;
    _errorText = std::move(text);
    emit errorTextChanged();
}

void SessionsController::_setNextCursor(std::optional<QString> cursor)
{
    if (cursor == _nextCursor)
        return;
    _nextCursor = std::move(cursor);
    emit nextCursorChanged();
}

void SessionsController::_beginLoad()
{
    // Loads can overlap, so they are counted. For two of them the count runs 0, 1, 2, 1, 0, and
    // the signal comes only on leaving 0 and on returning to it.
    if (_loads++ == 0)
        emit isLoadingChanged();
}

void SessionsController::_endLoad()
{
    if (--_loads == 0)
        emit isLoadingChanged();
}

QString SessionsController::_pick(const QString& english, const QString& chinese) const
{
    return pickText(_l10n ? _l10n() : nullptr, english, chinese);
}

void SessionsController::_detach(QCoro::Task<void> task, const char* what)
{
    // Kernel failures already ended in errorText; anything else is a bug worth a line.
    auto run = [](QCoro::Task<void> task, QString what) -> QCoro::Task<void> {
        try {
            co_await std::move(task);
        } catch (const std::exception& e) {
            debugPrint(QStringLiteral("[sessions] ") + what + QStringLiteral(" failed: ") + QString::fromUtf8(e.what()));
        }
    };
    // The returned task is dropped, but QCoro lets the coroutine run on to its end. The lambda
    // captures nothing, and its arguments are stored in the coroutine itself, so nothing depends
    // on this function's locals after it returns.
    run(std::move(task), QString::fromLatin1(what));
}
