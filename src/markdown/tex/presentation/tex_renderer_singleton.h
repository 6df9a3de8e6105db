#pragma once

#include <QColor>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The process-wide formula renderer as seen from QML, for views that embed formulas
// by address (image://orvanetex/...): the address of a formula, its metrics once
// drawn, and ready(key) when a picture asked for through metrics() arrives.
class TexRendererSingleton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TexRenderer)
    QML_SINGLETON
public:
    explicit TexRendererSingleton(QObject* parent = nullptr);
    static TexRendererSingleton* create(QQmlEngine* qml, QJSEngine* js);

    Q_INVOKABLE QString url(const QString& tex, bool display, qreal pixelSize, const QColor& color) const;
    // {key, width, height, baseline, ready, failed, errorText}; sizes in logical pixels.
    // Asks for the picture when it is not there yet: ready(key) follows.
    Q_INVOKABLE QVariantMap metrics(const QString& url) const;

signals:
    void ready(const QString& key);
};
