/*
 * Keeps the accessible role and name on the parent of the popup's contentItem, rewriting both
 * whenever the popup or title changes and each time the popup is about to show.
 */
#include "theme/presentation/dialog_title.h"

#include <QAccessible>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>

DialogTitle::DialogTitle(QObject* parent)
    : QObject(parent)
{
}

void DialogTitle::setPopup(QObject* popup)
{
    if (_popup == popup)
        return;
    // Without this, a replaced popup would still trigger _apply() when it opens.
    if (_popup)
        disconnect(_popup, nullptr, this, nullptr);
    _popup = popup;
    // Named again as it shows: its content may have come after the title.
    if (_popup)
        connect(_popup, SIGNAL(aboutToShow()), this, SLOT(_apply()));
    emit popupChanged();
    _apply();
}

void DialogTitle::setTitle(const QString& title)
{
    if (_title == title)
        return;
    _title = title;
    emit titleChanged();
    _apply();
}

void DialogTitle::_apply()
{
    if (!_popup)
        return;
    auto* content = _popup->property("contentItem").value<QQuickItem*>();
    // The popup's own item holds its content.
    QQuickItem* item = content ? content->parentItem() : nullptr;
    QQmlContext* context = qmlContext(this);
    // Nothing is written until both exist; the next aboutToShow tries again.
    if (!item || !context)
        return;
    // The context lets QQmlProperty resolve the attached Accessible type by name.
    QQmlProperty(item, QStringLiteral("Accessible.role"), context).write(int(QAccessible::Dialog));
    QQmlProperty(item, QStringLiteral("Accessible.name"), context).write(_title);
}
