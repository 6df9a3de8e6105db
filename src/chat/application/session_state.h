#pragma once

#include "chat/application/display_item_list_model.h"
#include "chat/application/json_list_model.h"
#include "chat/application/message_list_model.h"
#include "core/text/growing_text.h"
#include "transport/domain/server_event.h"

#include <QObject>
#include <QVariant>
#include <optional>

// Everything the client holds for one conversation. The lists are models the
// views draw; the flags and pending requests are properties. olderCursor and
// lastUuid are plain cursors, not observed.
class SessionState : public QObject {
    Q_OBJECT
    Q_PROPERTY(MessageListModel* messages READ messages CONSTANT)
    Q_PROPERTY(DisplayItemListModel* displayItems READ displayItems CONSTANT)
    Q_PROPERTY(JsonListModel* todos READ todos CONSTANT)
    Q_PROPERTY(JsonListModel* toolRuns READ toolRuns CONSTANT)
    Q_PROPERTY(GrowingText* streamingAnswer READ streamingAnswer CONSTANT)
    Q_PROPERTY(bool isStreaming READ isStreaming NOTIFY isStreamingChanged)
    Q_PROPERTY(bool isLoadingOlder READ isLoadingOlder NOTIFY isLoadingOlderChanged)
    Q_PROPERTY(QVariant activePermissionRequest READ activePermissionRequestValue NOTIFY activePermissionRequestChanged)
    Q_PROPERTY(QVariant activeQuestionRequest READ activeQuestionRequestValue NOTIFY activeQuestionRequestChanged)
public:
    // Keys of a to-do item and of a tool run, as the views read them.
    static const QStringList kTodoKeys;
    static const QStringList kToolRunKeys;

    explicit SessionState(QObject* parent = nullptr);

    MessageListModel* messages() const { return _messages; }
    DisplayItemListModel* displayItems() const { return _displayItems; }
    JsonListModel* todos() const { return _todos; }
    JsonListModel* toolRuns() const { return _toolRuns; }
    // The text of the answer that streams now, which its row draws from here.
    GrowingText* streamingAnswer() const { return _streamingAnswer; }

    bool isStreaming() const { return _isStreaming; }
    void setIsStreaming(bool value);
    bool isLoadingOlder() const { return _isLoadingOlder; }
    void setIsLoadingOlder(bool value);

    const std::optional<PermissionRequest>& activePermissionRequest() const { return _permission; }
    void setActivePermissionRequest(std::optional<PermissionRequest> request);
    const std::optional<QuestionRequest>& activeQuestionRequest() const { return _question; }
    void setActiveQuestionRequest(std::optional<QuestionRequest> request);

    // Maps with the event's members, or null.
    QVariant activePermissionRequestValue() const;
    QVariant activeQuestionRequestValue() const;

    std::optional<QString> olderCursor; // next older transcript page; none when there is none
    std::optional<QString> lastUuid; // newest transcript entry known

signals:
    void isStreamingChanged();
    void isLoadingOlderChanged();
    void activePermissionRequestChanged();
    void activeQuestionRequestChanged();

private:
    MessageListModel* _messages;
    DisplayItemListModel* _displayItems;
    JsonListModel* _todos;
    JsonListModel* _toolRuns;
    GrowingText* _streamingAnswer;
    bool _isStreaming = false;
    bool _isLoadingOlder = false;
    std::optional<PermissionRequest> _permission;
    std::optional<QuestionRequest> _question;
};

// The display rows of a state follow its messages: every change of the messages
// regroups them. Returns the connection, which the owner disconnects to stop it.
QMetaObject::Connection installDisplayWorker(SessionState& state);
