#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What the Markdown views do outside themselves: open a link, copy a text.
class MarkdownActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Opens a web or mail address with the system's handler; anything else is refused.
    Q_INVOKABLE bool openLink(const QString& href) const;
    // Plain text to the clipboard.
    Q_INVOKABLE void copyText(const QString& text) const;
};
