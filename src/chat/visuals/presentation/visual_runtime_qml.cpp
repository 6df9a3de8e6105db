#include "visual_runtime_qml.h"

#include "chat/visuals/application/visual_detection.h"
#include "chat/visuals/application/visual_navigation.h"
#include "chat/visuals/data/visual_runtime_assets.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace visuals;

QUrl VisualRuntime::baseUrl() const { return visualWebViewBaseUrl(); }

QString VisualRuntime::combinedPage() const { return VisualRuntimeAssets::wrappedHtml(); }

QString VisualRuntime::packageTextOf(const QVariant& visualPackageJson, const QString& text) const
{
    std::optional<QString> json;
    if (visualPackageJson.isValid() && !visualPackageJson.isNull())
        json = visualPackageJson.toString();
    const auto found = _visualPackageOrNull(json, text);
    return found ? found->json : QString();
}

QString VisualRuntime::errorDetailsText(const QString& reason, const QString& detail) const
{
    const auto r = reasonFromName(reason);
    return r ? visuals::errorDetailsText(*r, detail) : QString();
}

void VisualRuntime::copyErrorDetails(const QString& reason, const QString& detail) const
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(errorDetailsText(reason, detail));
}
