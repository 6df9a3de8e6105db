#pragma once

#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// What the visual views share: the runtime page, the origin it is loaded under,
// the detection of a message's visual and the error card's clipboard text.
class VisualRuntime : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QUrl baseUrl READ baseUrl CONSTANT)
public:
    using QObject::QObject;

    QUrl baseUrl() const;
    // The runtime page with its scripts inlined, built once per process.
    Q_INVOKABLE QString combinedPage() const;
    // The JSON text of the package a message is drawn as, or "" when it has none.
    Q_INVOKABLE QString packageTextOf(const QVariant& visualPackageJson, const QString& text) const;
    Q_INVOKABLE QString errorDetailsText(const QString& reason, const QString& detail) const;
    Q_INVOKABLE void copyErrorDetails(const QString& reason, const QString& detail) const;
    // The one off-the-record web profile of the visuals, made on first use so that
    // the web engine's QML types load only with the first visual.
    Q_INVOKABLE QObject* webProfile();

private:
    QObject* _profile = nullptr;
};
