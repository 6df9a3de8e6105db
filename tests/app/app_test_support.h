#pragma once

#include <QQuickItem>
#include <QString>

// The first item named `name` under `root` (visible or not), or null.
inline QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findItem(child, name))
            return found;
    return nullptr;
}

// Whether the item and all its ancestors are visible.
inline bool isShown(QQuickItem* item)
{
    return item && item->isVisible() && item->window();
}
