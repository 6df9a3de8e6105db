/*
 * Holds the state of a question dialog, from the raw question maps to the answer pairs.
 * setQuestions rebuilds _shown, the normalized list that the other methods read, while _selections
 * and _freeTexts are kept beside it, keyed by question text. Questions with the same text
 * therefore share one answer. Toggles and typed text update those maps and emit changed;
 * _allAnswered and _submit use the free text for a question without options and the selection for
 * the others.
 */
#include "question_answers.h"

#include <QSet>
#include <QVariantMap>

namespace {

// Accepts real strings only: a label given as the number 5 is not converted but replaced by the
// fallback.
QString stringOr(const QVariant& v, const QString& fallback = {})
{
    return v.typeId() == QMetaType::QString ? v.toString() : fallback;
}

} // namespace

QuestionAnswers::QuestionAnswers(QObject* parent)
    : QObject(parent)
{
}

void QuestionAnswers::setUnlabeled(const QString& text)
{
    if (text == _unlabeled)
        return;
    _unlabeled = text;
    // The fallback text is baked into _shown, so the list has to be built again from the raw
    // questions.
    setQuestions(_questions);
}

void QuestionAnswers::setQuestions(const QVariantList& questions)
{
    _questions = questions;
    _shown.clear();
    for (const QVariant& entry : questions) {
        const QVariantMap q = entry.toMap();
        const QVariant text = q.value(QStringLiteral("question"));
        // Without a string as its text a question has no key for its answer, so it is left out.
        if (text.typeId() != QMetaType::QString)
            continue;
        QVariantList options;
        for (const QVariant& o : q.value(QStringLiteral("options")).toList()) {
            const QVariantMap option = o.toMap();
            options << QVariantMap {
                { QStringLiteral("label"), stringOr(option.value(QStringLiteral("label")), _unlabeled) },
                { QStringLiteral("description"), stringOr(option.value(QStringLiteral("description"))) },
            };
        }
        // multiSelect counts only as a real boolean; a string or a number leaves the question
        // single-choice.
        _shown << QVariantMap {
            { QStringLiteral("question"), text.toString() },
            { QStringLiteral("header"), stringOr(q.value(QStringLiteral("header"))) },
            { QStringLiteral("multiSelect"), q.value(QStringLiteral("multiSelect")).typeId() == QMetaType::Bool
                    && q.value(QStringLiteral("multiSelect")).toBool() },
            { QStringLiteral("options"), options },
        };
        // Adds an empty selection only where there is none, so building the list again, as
        // setUnlabeled does, keeps what was already picked.
        _selections.try_emplace(text.toString());
    }
    emit questionsChanged();
    emit changed();
}

std::optional<QVariantMap> QuestionAnswers::_find(const QString& question) const
{
    for (const QVariant& entry : _shown) {
        QVariantMap map = entry.toMap();
        if (map.value(QStringLiteral("question")).toString() == question)
            return map;
    }
    return std::nullopt;
}

QVariantList QuestionAnswers::_optionsOf(const QString& question) const
{
    const std::optional<QVariantMap> q = _find(question);
    return q ? q->value(QStringLiteral("options")).toList() : QVariantList();
}

void QuestionAnswers::_onToggle(const QString& question, const QString& label, bool selected)
{
    const std::optional<QVariantMap> q = _find(question);
    // Leaving early keeps the operator[] below from creating a selection for an unknown question.
    if (!q)
        return;
    QStringList& set = _selections[question];
    if (q->value(QStringLiteral("multiSelect")).toBool()) {
        // Removing first prevents duplicates. It also means that labels stand in the order they
        // were picked: with A and B chosen, selecting A again gives B, A.
        set.removeAll(label);
        if (selected)
            set << label;
    } else {
        // A single choice is replaced, never cleared.
        set = { label };
    }
    emit changed();
}

bool QuestionAnswers::isSelected(const QString& question, const QString& label) const
{
    const auto it = _selections.find(question);
    return it != _selections.end() && it->second.contains(label);
}

void QuestionAnswers::setFreeText(const QString& question, const QString& text)
{
    // A question without an entry counts as empty text here, so setting an empty string on it
    // emits nothing.
    if (_freeTexts[question] == text)
        return;
    _freeTexts[question] = text;
    emit changed();
}

QString QuestionAnswers::freeText(const QString& question) const
{
    const auto it = _freeTexts.find(question);
    return it == _freeTexts.end() ? QString() : it->second;
}

// True for an empty list. Free text of white space only does not count as an answer.
bool QuestionAnswers::_allAnswered() const
{
    for (const QVariant& entry : _shown) {
        const QVariantMap q = entry.toMap();
        const QString text = q.value(QStringLiteral("question")).toString();
        if (q.value(QStringLiteral("options")).toList().isEmpty()) {
            if (freeText(text).trimmed().isEmpty())
                return false;
        } else {
            const auto it = _selections.find(text);
            if (it == _selections.end() || it->second.isEmpty())
                return false;
        }
    }
    return true;
}

// Does not check for completeness itself: an unanswered question yields an empty string, so ask
// _allAnswered first where that matters. Several picks are joined with commas, as in "A,B".
std::vector<std::pair<QString, QString>> QuestionAnswers::_submit() const
{
    std::vector<std::pair<QString, QString>> answers;
    QSet<QString> seen;
    for (const QVariant& entry : _shown) {
        const QVariantMap q = entry.toMap();
        const QString text = q.value(QStringLiteral("question")).toString();
        // A repeated question text is answered once, at its first place in the list.
        if (seen.contains(text))
            continue;
        seen.insert(text);
        if (q.value(QStringLiteral("options")).toList().isEmpty()) {
            answers.emplace_back(text, freeText(text).trimmed());
        } else {
            const auto it = _selections.find(text);
            answers.emplace_back(text, it == _selections.end() ? QString() : it->second.join(QLatin1Char(',')));
        }
    }
    return answers;
}

QVariantList QuestionAnswers::submitPairs() const
{
    QVariantList out;
    // The explicit QVariant keeps each pair as one nested element; appending the bare list would
    // flatten all pairs into a single row of strings.
    for (const auto& [question, answer] : _submit())
        out << QVariant(QVariantList { question, answer });
    return out;
}
