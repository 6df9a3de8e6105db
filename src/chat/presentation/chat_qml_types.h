#pragma once

// The chat engine's controller as the QML singleton ChatController of
// Orvane.Chat: the instance registered in the service registry; QML never owns it.

#include "chat/application/chat_controller.h"

#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

struct ChatControllerForeign {
    Q_GADGET
    QML_FOREIGN(ChatController)
    QML_NAMED_ELEMENT(ChatController)
    QML_SINGLETON
public:
    static ChatController* create(QQmlEngine*, QJSEngine*);
};

#include "chat/application/composer_draft_store.h"
#include "chat/presentation/logic/question_answers.h"
#include "chat/presentation/logic/slash_autocomplete_controller.h"

// The composer's "/" menu controller, one per composer. Subclassed here so the
// type registrar sees their properties.
class SlashAutocompleteControllerQml : public SlashAutocompleteController {
    Q_OBJECT
    QML_NAMED_ELEMENT(SlashAutocompleteController)
public:
    using SlashAutocompleteController::SlashAutocompleteController;
};

// The question dialog's answers, one per dialog.
class QuestionAnswersQml : public QuestionAnswers {
    Q_OBJECT
    QML_NAMED_ELEMENT(QuestionAnswers)
public:
    using QuestionAnswers::QuestionAnswers;
};

// The drafts of the conversations left during this run; one store per engine,
// and the app has one engine for its whole run.
class ComposerDraftStoreQml : public ComposerDraftStore {
    Q_OBJECT
    QML_NAMED_ELEMENT(ComposerDrafts)
    QML_SINGLETON
public:
    using ComposerDraftStore::ComposerDraftStore;
};
