/*
 * Gives QML access to the visuals' page, package detection, error text and shared web profile.
 * Most calls pass straight on to the visuals functions, turning optional results into empty
 * strings for QML. Only the web profile is state: it is created on demand and then reused.
 */
#include "visual_runtime_qml.h"

#include "chat/visuals/application/visual_detection.h"
#include "chat/visuals/application/visual_navigation.h"
#include "chat/visuals/data/visual_runtime_assets.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>

using namespace visuals;

QUrl VisualRuntime::baseUrl() const { return visualWebViewBaseUrl(); }

QString VisualRuntime::combinedPage() const { return VisualRuntimeAssets::wrappedHtml(); }

QString VisualRuntime::packageTextOf(const QVariant& visualPackageJson, const QString& text) const
{
    std::optional<QString> json;
    // An undefined or null value stays "not given", which detection can tell apart from an empty
    // text.
    if (visualPackageJson.isValid() && !visualPackageJson.isNull())
        json = visualPackageJson.toString();
    const auto found = _visualPackageOrNull(json, text);
    return found ? found->json : QString();
}

QString VisualRuntime::errorDetailsText(const QString& reason, const QString& detail) const
{
    const auto r = reasonFromName(reason);
    // An unknown reason name gives an empty text.
    return r ? visuals::errorDetailsText(*r, detail) : QString();
}

void VisualRuntime::copyErrorDetails(const QString& reason, const QString& detail) const
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(errorDetailsText(reason, detail));
}

QObject* VisualRuntime::webProfile()
{
    if (_profile)
        return _profile;
    // Null when this object was not set up by a QML engine; without one no component can be
    // loaded.
    QQmlEngine* engine = qmlEngine(this);
    if (!engine)
        return nullptr;
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Orvane/Visuals/VisualWebProfile.qml")));
    _profile = component.create();
    // A failure is not remembered, so the next call tries again.
    if (!_profile) {
        qWarning().noquote() << "[visual-inline] no web profile:" << component.errorString();
        return nullptr;
    }
    // create() leaves ownership to the caller; the parent ties the profile's life to this object.
    _profile->setParent(this);
    return _profile;
}
