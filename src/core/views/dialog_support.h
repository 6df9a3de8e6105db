#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Whether the toolkit's own file dialog can open here. Without a native dialog it
// draws one in QML, and a missing module of that dialog would take the app down
// on open(); views ask first and show a message instead.
class DialogSupport : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit DialogSupport(QQmlEngine* engine, QObject* parent = nullptr);
    static DialogSupport* create(QQmlEngine* engine, QJSEngine*);

    // Empty when the file dialog can open; otherwise why not (also printed once).
    Q_INVOKABLE QString fileDialogProblem();

private:
    QPointer<QQmlEngine> _engine;
    bool _checked = false;
    QString _problem;
};
