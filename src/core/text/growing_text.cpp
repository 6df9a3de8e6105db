#include "core/text/growing_text.h"

void GrowingText::follow(const QString& key, const QString& text)
{
    const bool sameKey = key == _key;
    if (sameKey && text.size() >= _text.size()) {
        if (text.size() == _text.size())
            return;
        _text.append(QStringView(text).mid(_text.size()));
    } else {
        // A copy of our own: sharing the entry's string would make its next append
        // copy the whole text.
        _text = QString(text.constData(), text.size());
    }
    if (!sameKey) {
        _key = key;
        emit keyChanged();
    }
    emit lengthChanged();
    emit changed();
}

void GrowingText::release()
{
    if (_key.isEmpty() && _text.isEmpty())
        return;
    const bool hadText = !_text.isEmpty();
    _text.clear();
    _text.squeeze();
    const bool hadKey = !_key.isEmpty();
    _key.clear();
    if (hadKey)
        emit keyChanged();
    if (hadText)
        emit lengthChanged();
}
