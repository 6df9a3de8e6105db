#pragma once

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class ChatController;
class QQmlEngine;
class QJSEngine;

// The chat controller's operations as the chat page calls them. Awaited steps
// run on their own and report their end through a signal; a send that finds no
// connection is left to the connectivity banner to explain.
class ChatPageActions : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ChatActions)
    QML_SINGLETON
public:
    explicit ChatPageActions(ChatController& controller, QObject* parent = nullptr);
    static ChatPageActions* create(QQmlEngine*, QJSEngine*);

    // Emits sessionResumed(id) once the conversation's newest page is in.
    Q_INVOKABLE void resumeSession(const QString& sessionId);
    Q_INVOKABLE void startNewSession();
    Q_INVOKABLE void loadOlderTranscript();
    // `image` is an attachment map ({ mime, dataBase64 }) or null.
    Q_INVOKABLE void sendUserMessage(const QString& text, const QVariant& image = {});
    Q_INVOKABLE void submitEdit(const QString& text);
    Q_INVOKABLE void beginEdit(const QString& messageId);
    Q_INVOKABLE void cancelEdit();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE int laterUserMessageCount(const QString& messageId) const;
    // The entry's text, or null when the open conversation has no such entry.
    Q_INVOKABLE QVariant messageTextById(const QString& messageId) const;
    Q_INVOKABLE void reconnectFromTerminal();
    Q_INVOKABLE void copyText(const QString& text) const;
    // persistAs is "once", "session" or "always".
    Q_INVOKABLE void respondPermission(const QString& requestId, const QString& decision, const QString& persistAs);
    // answers is a list of [question, answer] pairs in question order; empty skips.
    Q_INVOKABLE void respondQuestion(const QString& requestId, const QVariantList& answers);
    // The pending permission request's input as the approval dialog shows it.
    Q_INVOKABLE QString permissionInputText(const QString& noInput) const;
    // "zh" or "en": the language of the mounted interface.
    Q_INVOKABLE QString interfaceLanguage() const;

signals:
    void sessionResumed(const QString& sessionId);

private:
    QCoro::Task<void> _resume(QString sessionId);
    QCoro::Task<void> _loadOlder();
    QCoro::Task<void> _reconnect();

    ChatController& _controller;
};
