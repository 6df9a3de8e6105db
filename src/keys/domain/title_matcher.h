#pragma once

#include <QString>
#include <QStringList>

// Folds text for matching: compatibility decomposition, marks dropped, case
// folded, so "Café" and "cafe" meet and full-width letters meet their ASCII kin.
QString foldForMatch(const QString& text);

// A quick-switcher query against conversation titles. The query splits into
// terms at white space; every Han, kana or Hangul character is a term of its own,
// because Chinese has no spaces to split at. A title matches when it holds every
// term, in any order.
class TitleMatcher {
public:
    explicit TitleMatcher(const QString& query);

    bool isEmpty() const { return _terms.isEmpty(); }
    const QStringList& terms() const { return _terms; }
    // -1 when a term is missing; otherwise higher is better: the whole query in
    // one piece, at the title's start, and terms at word starts count most.
    int score(const QString& title) const;

private:
    QStringList _terms;
    QString _phrase; // the folded query with its spaces collapsed
};
