/*
 * Finds out whether Qt's QML file dialog can load by compiling a small component that imports it,
 * and keeps the answer for later calls.
 */
#include "core/views/dialog_support.h"

#include "core/logging/debug_print.h"

#include <QQmlComponent>
#include <QQmlEngine>

DialogSupport::DialogSupport(QQmlEngine* engine, QObject* parent)
    : QObject(parent)
    , _engine(engine)
{
}

DialogSupport* DialogSupport::create(QQmlEngine* engine, QJSEngine*)
{
    return new DialogSupport(engine);
}

QString DialogSupport::fileDialogProblem()
{
    if (_checked)
        return _problem;
    _checked = true;
    if (!_engine) {
        _problem = QStringLiteral("no QML engine");
        return _problem;
    }
    // Compiles the QML file dialog the toolkit would load, with everything it imports.
    QQmlComponent probe(_engine);
    // Compiling is enough to resolve the imports and the dialog's type; no object is created from
    // the probe. A module that cannot be loaded shows up in isError().
    probe.setData("import QtQuick\nimport QtQuick.Dialogs.quickimpl as Impl\nItem { property Component dialog: Impl.FileDialog { } }\n",
        QUrl(QStringLiteral("qrc:/Orvane/Views/FileDialogProbe.qml")));
    if (probe.isError()) {
        _problem = probe.errorString().trimmed();
        debugPrint(QStringLiteral("[dialogs] the file dialog cannot open: ") + _problem);
    }
    return _problem;
}
