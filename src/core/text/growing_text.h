#pragma once

#include <QObject>
#include <QString>

// The text of the one entry that is streaming now, for views that draw it from C++.
// A delta grows it and emits changed(); a reader connected in C++ takes text() from
// here, so that no copy of a long answer passes through the views' script engine on
// every delta. The entry's own record is still the source of truth; this only
// mirrors it while it streams.
class GrowingText : public QObject {
    Q_OBJECT
    // The entry whose text this is; empty when nothing streams.
    Q_PROPERTY(QString key READ key NOTIFY keyChanged)
public:
    using QObject::QObject;

    const QString& key() const { return _key; }
    const QString& text() const { return _text; }

    // Follows `key` with its whole text so far. Under one key a streaming text only
    // grows, so for the same key and a text at least as long only the new part is
    // copied (the cost of a delta does not grow with the answer).
    void follow(const QString& key, const QString& text);
    // Nothing streams any more: the key goes, and the text with it. Readers hear
    // keyChanged() only, and keep what they last drew.
    void release();

    // The length of the text while `key` is the entry followed, else -1. A call,
    // not a property: a view that reads it on its own clock does not redraw per delta.
    Q_INVOKABLE int lengthOf(const QString& key) const;

signals:
    void keyChanged();
    void changed();

private:
    QString _key;
    QString _text;
};
