/*
 * Turns three chat signals into desktop notifications. Each signal reaches conversationNeedsUser
 * with its reason, which asks the policy, finds a title, lets _body choose the text and hands all
 * of it to the service. A click travels back from the service as conversationRequested.
 */
#include "desktop/application/desktop_notifier.h"

#include "chat/application/chat_controller.h"
#include "chat/application/message_list_model.h"
#include "core/logging/debug_print.h"
#include "core/prefs/preferences_store.h"
#include "desktop/data/freedesktop_notifications.h"

DesktopNotifier::DesktopNotifier(std::shared_ptr<PreferencesStore> prefs, FreedesktopNotifications* service, QObject* parent)
    : QObject(parent)
    , _prefs(std::move(prefs))
    , _service(service)
{
    _service->setParent(this);
    // Notifications are on until the user has stored a choice.
    _enabled = _prefs->getBool(kEnabledKey).value_or(true);
    connect(_service, &FreedesktopNotifications::activated, this, &DesktopNotifier::conversationRequested);
}

// Until this has run there is no chat and no title lookup, and conversationNeedsUser falls back to
// its general texts.
void DesktopNotifier::watch(ChatController& chat, TitleLookup title)
{
    _chat = &chat;
    _title = std::move(title);
    connect(&chat, &ChatController::answerEnded, this,
        [this](const QString& id) { conversationNeedsUser(id, NotificationReason::answerEnded); });
    connect(&chat, &ChatController::permissionRequested, this,
        [this](const QString& id) { conversationNeedsUser(id, NotificationReason::permissionAsked); });
    connect(&chat, &ChatController::questionRequested, this,
        [this](const QString& id) { conversationNeedsUser(id, NotificationReason::questionAsked); });
}

void DesktopNotifier::setWindowActive(WindowActive windowActive)
{
    _windowActive = std::move(windowActive);
}

void DesktopNotifier::setEnabled(bool enabled)
{
    if (_enabled == enabled)
        return;
    // Changed before the save, so a failed write still leaves the switch in its new position for
    // this run, and enabledChanged is still emitted.
    _enabled = enabled;
    try {
        _prefs->setBool(kEnabledKey, enabled);
    } catch (const PreferencesError& e) {
        debugPrint(QStringLiteral("[desktop] notification switch not saved: ") + QString::fromUtf8(e.what()));
    }
    emit enabledChanged();
}

void DesktopNotifier::conversationNeedsUser(const QString& sessionId, NotificationReason reason)
{
    // No window hook yet: the app is still starting and shows nothing to miss.
    const bool active = !_windowActive || _windowActive();
    // An empty id is dropped, as a click on its notification could not lead to a conversation.
    if (sessionId.isEmpty() || !notificationPolicy::shouldNotify(_enabled, active))
        return;
    QString title = _title ? _title(sessionId) : QString();
    // Covers both a missing lookup and a title made only of spaces.
    if (title.trimmed().isEmpty())
        title = tr("New conversation");
    _service->show(sessionId, title, _body(sessionId, reason), tr("Open"));
}

QString DesktopNotifier::_body(const QString& sessionId, NotificationReason reason) const
{
    switch (reason) {
    case NotificationReason::permissionAsked:
        return tr("A tool is waiting for your approval.");
    case NotificationReason::questionAsked:
        return tr("The agent has a question for you.");
    case NotificationReason::answerEnded:
        break;
    }
    // The walk runs from the newest message back and stops at the first assistant or user message.
    // With user, assistant "Done", the preview comes from "Done"; with assistant "Done", user, it
    // stops at the user message, so an earlier turn's answer is not shown as the new one.
    QString preview;
    if (SessionState* state = _chat ? _chat->session(sessionId) : nullptr) {
        const ChatMessageList& messages = state->messages()->list();
        for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
            if ((*it)->role == MessageRole::assistant) {
                preview = notificationPolicy::answerPreview((*it)->text);
                break;
            }
            if ((*it)->role == MessageRole::user)
                break; // this turn had no answer text
        }
    }
    // Also reached with an empty preview when the chat or the session is gone.
    return preview.isEmpty() ? tr("The answer is ready.") : preview;
}
