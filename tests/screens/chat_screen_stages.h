#pragma once

#include <QObject>
#include <QString>
#include <memory>

class AuthController;
class KernelApiHttpClient;
class PreferencesStore;

// What the chat shots read from QML (the singleton ChatShot of Orvane.Screens):
// the conversation the stage left open and what the shot should unfold.
class ChatShotState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString sessionId MEMBER sessionId NOTIFY changed)
    Q_PROPERTY(QString stage MEMBER stage NOTIFY changed)
public:
    QString sessionId;
    QString stage;
signals:
    void changed();
};

// The live transport and the chat engine over the kernel the tool talks to.
void registerChatScreenServices(std::shared_ptr<PreferencesStore> prefs, KernelApiHttpClient& http, AuthController& auth,
    const QString& serverUrl);

// Drives the kernel's demo agent until the conversation shows what the shot is
// about: "streaming", "tools-live", "tools-done", "verify", "cancelled",
// "image", "todo", "reconnecting", "chart", "app". Returns false when it never got there.
// Live stages hold the kernel (SIGSTOP on `kernelPid`) once they got there, so
// that the shot shows that moment; unstageChat lets it go on.
bool stageChat(const QString& stage, qint64 kernelPid);
void unstageChat(const QString& stage);
