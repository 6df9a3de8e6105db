#pragma once

#include <QObject>
#include <QString>

#include "chat/application/display_item_list_model.h"
#include "sessions/application/session_list_model.h"

// What the conversation shortcuts work out from the loaded lists.
class ConversationSteps : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The conversation `step` rows away from `currentId` in the list's order
    // (negative is up). With none open or the open one not in the list, going
    // down starts at the top and going up at the bottom. "" past either end.
    Q_INVOKABLE static QString neighbour(SessionListModel* list, const QString& currentId, int step);
    // The text of the newest finished answer that has text; "" when there is none.
    Q_INVOKABLE static QString lastAnswerText(DisplayItemListModel* rows);
    // Puts the newest answer on the clipboard; false when there was none.
    Q_INVOKABLE static bool copyLastAnswer(DisplayItemListModel* rows);
};
