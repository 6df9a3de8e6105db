#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// The answers of the question dialog while it is open. State is keyed by the
// question text, so questions that share a text share one answer. Entries
// without a question text cannot be shown and are left out.
class QuestionAnswers : public QObject {
    Q_OBJECT
    // The request's questions as given; `shown` holds the usable ones, each
    // { question, header, multiSelect, options: [{ label, description }] }.
    Q_PROPERTY(QVariantList questions READ questions WRITE setQuestions NOTIFY questionsChanged)
    Q_PROPERTY(QVariantList shown READ shown NOTIFY questionsChanged)
    Q_PROPERTY(bool allAnswered READ _allAnswered NOTIFY changed)
    // The label of an option without one; also the value it answers with.
    Q_PROPERTY(QString unlabeled READ unlabeled WRITE setUnlabeled NOTIFY questionsChanged)
public:
    explicit QuestionAnswers(QObject* parent = nullptr);

    QVariantList questions() const { return _questions; }
    void setQuestions(const QVariantList& questions);
    QVariantList shown() const { return _shown; }
    QString unlabeled() const { return _unlabeled; }
    void setUnlabeled(const QString& text);

    Q_INVOKABLE QVariantList _optionsOf(const QString& question) const;
    Q_INVOKABLE void _onToggle(const QString& question, const QString& label, bool selected);
    Q_INVOKABLE bool isSelected(const QString& question, const QString& label) const;
    Q_INVOKABLE void setFreeText(const QString& question, const QString& text);
    Q_INVOKABLE QString freeText(const QString& question) const;
    bool _allAnswered() const;
    // In question order: the trimmed free text, or the chosen labels joined with
    // "," in the order they were chosen.
    std::vector<std::pair<QString, QString>> _submit() const;
    // _submit() as a list of [question, answer] pairs for the view.
    Q_INVOKABLE QVariantList submitPairs() const;

signals:
    void questionsChanged();
    void changed();

private:
    std::optional<QVariantMap> _find(const QString& question) const;

    QVariantList _questions;
    QVariantList _shown;
    QString _unlabeled = QStringLiteral("(unlabeled)");
    std::map<QString, QStringList> _selections;
    std::map<QString, QString> _freeTexts;
};
