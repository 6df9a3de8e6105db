/*
 * Helpers for stepping between sessions and for copying the latest answer. They keep no state and
 * work on the models passed in, where a null model gives an empty result.
 */
#include "keys/application/conversation_steps.h"

#include "chat/application/display_item_list_model.h"
#include "sessions/application/session_list_model.h"

#include <QClipboard>
#include <QGuiApplication>

QString ConversationSteps::neighbour(SessionListModel* list, const QString& currentId, int step)
{
    if (!list || list->count() == 0 || step == 0)
        return {};
    const auto& items = list->items();
    int at = -1;
    for (int i = 0; i < int(items.size()); ++i) {
        if (items[size_t(i)].sessionId == currentId) {
            at = i;
            break;
        }
    }
    // If the current session is not in the list, steps count from outside its ends: +1 gives the
    // first item and, with five items, -1 gives index 4. Otherwise the step is added to the
    // position, and a target past either end gives an empty id instead of wrapping round.
    const int target = at < 0 ? (step > 0 ? step - 1 : int(items.size()) + step) : at + step;
    return target >= 0 && target < int(items.size()) ? items[size_t(target)].sessionId : QString();
}

QString ConversationSteps::lastAnswerText(DisplayItemListModel* rows)
{
    if (!rows)
        return {};
    for (int row = rows->count() - 1; row >= 0; --row) {
        const ChatListItem& item = rows->at(row);
        for (int e = item.entryCount() - 1; e >= 0; --e) {
            const ChatMessagePtr& m = item.entryAt(e);
            // An answer still being streamed is passed over in favour of the finished one before
            // it. Blank text is skipped too, but the text returned is not trimmed.
            if (m->role == MessageRole::assistant && !m->streaming && !m->text.trimmed().isEmpty())
                return m->text;
        }
    }
    return {};
}

bool ConversationSteps::copyLastAnswer(DisplayItemListModel* rows)
{
    const QString text = lastAnswerText(rows);
    // With no answer to copy, the clipboard keeps what it holds.
    if (text.isEmpty())
        return false;
    QGuiApplication::clipboard()->setText(text);
    return true;
}
