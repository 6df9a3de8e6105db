#pragma once

#include "desktop/domain/notification_policy.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class ChatController;
class FreedesktopNotifications;
class PreferencesStore;

// Tells the desktop when a conversation wants the user back while the window is
// not in front: its answer ended, a tool waits for approval, or the agent asks.
// One notification per conversation, replaced by the next; clicking it asks for
// that conversation.
class DesktopNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
public:
    static inline const QString kEnabledKey = QStringLiteral("orvane.desktopNotifications");

    // The conversation's title as the chat page shows it.
    using TitleLookup = std::function<QString(const QString& sessionId)>;
    // Whether the main window is in front (active and not minimised).
    using WindowActive = std::function<bool()>;

    // Takes the service over (as a child).
    DesktopNotifier(std::shared_ptr<PreferencesStore> prefs, FreedesktopNotifications* service, QObject* parent = nullptr);

    void watch(ChatController& chat, TitleLookup title);
    void setWindowActive(WindowActive windowActive);

    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled);

    // For the chat signals; public so that the reasons stay one path.
    void conversationNeedsUser(const QString& sessionId, NotificationReason reason);

signals:
    void enabledChanged();
    // The user clicked the notification of this conversation.
    void conversationRequested(const QString& sessionId);

private:
    QString _body(const QString& sessionId, NotificationReason reason) const;

    std::shared_ptr<PreferencesStore> _prefs;
    FreedesktopNotifications* _service;
    QPointer<ChatController> _chat;
    TitleLookup _title;
    WindowActive _windowActive;
    bool _enabled = true;
};
