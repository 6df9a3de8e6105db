#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// Announces a popup as a dialog with a title: `DialogTitle { popup: dialog; title: ... }`.
// A popup's own Accessible.name and a Dialog's title set before accessibility is on
// do not reach the item that stands for the popup in the accessibility tree (Qt 6.4),
// so screen readers met a nameless layer; this names that item itself.
class DialogTitle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* popup READ popup WRITE setPopup NOTIFY popupChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
public:
    explicit DialogTitle(QObject* parent = nullptr);

    QObject* popup() const { return _popup; }
    void setPopup(QObject* popup);
    QString title() const { return _title; }
    void setTitle(const QString& title);

signals:
    void popupChanged();
    void titleChanged();

private slots:
    void _apply();

private:
    QPointer<QObject> _popup;
    QString _title;
};
