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
    // The length of the text so far, for a progress line that counts it.
    Q_PROPERTY(int length READ length NOTIFY lengthChanged)
public:
    using QObject::QObject;

    const QString& key() const { return _key; }
    const QString& text() const { return _text; }
    int length() const { return int(_text.size()); }

    // Follows `key` with its whole text so far. Under one key a streaming text only
    // grows, so for the same key and a text at least as long only the new part is
    // copied (the cost of a delta does not grow with the answer).
    void follow(const QString& key, const QString& text);
    // Nothing streams any more: the key goes, and the text with it. Readers of the
    // text hear keyChanged() only, and keep what they last drew.
    void release();

signals:
    void keyChanged();
    void lengthChanged();
    // The text grew or was replaced.
    void changed();

private:
    QString _key;
    QString _text;
};
