#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The privacy pages' lists for views: each entry a map of English source texts
// (translated by the view in the "PrivacyLists" context) and, for libraries, the home page.
class PrivacyLists : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // category, purpose, scenario
    Q_PROPERTY(QVariantList personalInfo READ personalInfo CONSTANT)
    // name, homepage ("" when none), purpose, dataAccessed
    Q_PROPERTY(QVariantList sdks READ sdks CONSTANT)
public:
    using QObject::QObject;
    QVariantList personalInfo() const;
    QVariantList sdks() const;
};
