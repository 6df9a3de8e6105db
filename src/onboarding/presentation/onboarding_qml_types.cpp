#include "onboarding/presentation/onboarding_qml_types.h"

#include "core/registry/service_registry.h"
#include "onboarding/application/invite_qr_decoder.h"

#include <QJSEngine>

OnboardingController* OnboardingControllerForeign::create(QQmlEngine*, QJSEngine*)
{
    auto* service = &ServiceRegistry::instance().find<OnboardingController>();
    QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
    return service;
}

QString InviteQrReader::inviteUrlFromImage(const QUrl& file) const
{
    const auto invite = inviteQr::decodeFile(file.isLocalFile() ? file.toLocalFile() : file.toString());
    return invite ? invite->url() : QString();
}
