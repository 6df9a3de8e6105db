/*
 * Connects the chat page to ChatController: arguments arriving as QVariant are converted to C++
 * types, the call is forwarded, and exceptions from the operations that may fail are caught and
 * logged through report() instead of reaching the QML engine. Operations that have to be awaited
 * are split in two, an invokable that returns without waiting and a private coroutine that does
 * the work. Of these, resuming a conversation is the one that signals its end.
 */
#include "chat_page_actions.h"

#include "chat/application/chat_controller.h"
#include "core/logging/debug_print.h"
#include "chat/presentation/logic/tool_approval_text.h"
#include "core/registry/service_registry.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJSEngine>
#include <QPointer>

namespace {

// `what` is the subject of the logged sentence, as in "[chat-page] sending failed: ...".
void report(const char* what, const std::exception& e)
{
    debugPrint(QStringLiteral("[chat-page] ") + QLatin1String(what) + QStringLiteral(" failed: ")
        + QString::fromUtf8(e.what()));
}

} // namespace

// The controller is kept by reference and not owned, so it has to outlive this object.
ChatPageActions::ChatPageActions(ChatController& controller, QObject* parent)
    : QObject(parent)
    , _controller(controller)
{
}

// The QML engine calls this factory to make the singleton, because the constructor needs a
// controller that the engine could not supply.
ChatPageActions* ChatPageActions::create(QQmlEngine*, QJSEngine*)
{
    // One per engine; the engine owns it.
    return new ChatPageActions(ServiceRegistry::instance().find<ChatController>());
}

// The returned task is dropped on purpose: a QCoro coroutine starts at once and runs on without
// its task object.
void ChatPageActions::resumeSession(const QString& sessionId) { _resume(sessionId); }

// The id is taken by value because the coroutine can outlive the caller's string; a reference
// could dangle after the first suspension.
QCoro::Task<void> ChatPageActions::_resume(QString sessionId)
{
    // The engine that owns this object may go away while the transcript loads (the
    // app quits, a test ends): then there is nobody left to tell.
    const QPointer<ChatPageActions> self(this);
    try {
        co_await _controller.resumeSession(sessionId);
    } catch (const std::exception& e) {
        // A free function, so it can be called here even when this object is already gone.
        report("resuming a conversation", e);
    }
    // The exception has been handled above, so the signal is also sent after a failed load and
    // does not by itself mean success.
    if (self)
        emit sessionResumed(sessionId);
}

void ChatPageActions::startNewSession()
{
    try {
        _controller.startNewSession();
    } catch (const std::exception& e) {
        // The conversation exists locally; the transport announces it after it reconnects.
        report("starting a conversation", e);
    }
}

void ChatPageActions::loadOlderTranscript() { _loadOlder(); }

// Nothing of this object is used after the await, so no QPointer guard is needed here.
QCoro::Task<void> ChatPageActions::_loadOlder()
{
    try {
        co_await _controller.loadOlderTranscript();
    } catch (const std::exception& e) {
        report("loading older history", e);
    }
}

void ChatPageActions::sendUserMessage(const QString& text, const QVariant& image)
{
    std::optional<ImageAttachment> attachment;
    // A null or otherwise unconvertible value gives an empty map, and the message goes out without
    // an attachment. A key missing from a non-empty map becomes an empty string.
    const QVariantMap map = image.toMap();
    if (!map.isEmpty())
        attachment = ImageAttachment { map.value(QStringLiteral("mime")).toString(),
            map.value(QStringLiteral("dataBase64")).toString() };
    try {
        _controller.sendUserMessage(text, attachment);
    } catch (const std::exception& e) {
        report("sending", e);
    }
}

void ChatPageActions::submitEdit(const QString& text)
{
    try {
        _controller.submitEdit(text);
    } catch (const std::exception& e) {
        report("sending an edit", e);
    }
}

void ChatPageActions::beginEdit(const QString& messageId) { _controller.beginEdit(messageId); }

void ChatPageActions::cancelEdit() { _controller.cancelEdit(); }

void ChatPageActions::cancel()
{
    try {
        _controller.cancel();
    } catch (const std::exception& e) {
        report("cancelling", e);
    }
}

int ChatPageActions::laterUserMessageCount(const QString& messageId) const
{
    return _controller.laterUserMessageCount(messageId);
}

QVariant ChatPageActions::messageTextById(const QString& messageId) const
{
    const std::optional<QString> text = _controller.messageTextById(messageId);
    // An invalid QVariant keeps a missing entry distinct from one whose text is empty.
    return text ? QVariant(*text) : QVariant();
}

void ChatPageActions::reconnectFromTerminal() { _reconnect(); }

QCoro::Task<void> ChatPageActions::_reconnect()
{
    try {
        co_await _controller.reconnectFromTerminal();
    } catch (const std::exception& e) {
        report("reconnecting", e);
    }
}

void ChatPageActions::copyText(const QString& text) const
{
    // Without a clipboard the call does nothing.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

void ChatPageActions::respondPermission(const QString& requestId, const QString& decision, const QString& persistAs)
{
    try {
        // An empty persistAs is passed on as no value rather than as an empty string.
        _controller.respondPermission(requestId, decision,
            persistAs.isEmpty() ? std::nullopt : std::optional<QString>(persistAs));
    } catch (const std::exception& e) {
        report("answering a permission request", e);
    }
}

void ChatPageActions::respondQuestion(const QString& requestId, const QVariantList& answers)
{
    std::vector<std::pair<QString, QString>> pairs;
    for (const QVariant& v : answers) {
        const QVariantList pair = v.toList();
        // Items that are not exactly a pair are left out: [["Q1", "A"], ["Q2"]] sends one answer.
        // An empty list is still forwarded, which is how skipping reaches the controller.
        if (pair.size() == 2)
            pairs.emplace_back(pair.at(0).toString(), pair.at(1).toString());
    }
    try {
        _controller.respondQuestion(requestId, pairs);
    } catch (const std::exception& e) {
        report("answering questions", e);
    }
}

QString ChatPageActions::permissionInputText(const QString& noInput) const
{
    const std::optional<PermissionRequest>& request = _controller.activePermissionRequest();
    // With no request pending the result is empty; noInput is handed to the formatter only when
    // there is a request.
    return request ? ToolApprovalText::_formatInput(request->input, noInput) : QString();
}

QString ChatPageActions::interfaceLanguage() const
{
    const AppLocalizations* l10n = currentLocalizations();
    // Falls back to English while no localizations are available.
    return l10n ? l10n->languageCode() : QStringLiteral("en");
}
