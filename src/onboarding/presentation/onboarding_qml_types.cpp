/*
 * Connects QML to the onboarding code: create() hands out the controller from the service
 * registry, which must hold it by then, and readInvite() turns the outcome of decodeFile() into a
 * map.
 */
#include "onboarding/presentation/onboarding_qml_types.h"

#include "core/registry/service_registry.h"
#include "onboarding/application/invite_qr_decoder.h"

#include <QJSEngine>

OnboardingController* OnboardingControllerForeign::create(QQmlEngine*, QJSEngine*)
{
    auto* service = &ServiceRegistry::instance().find<OnboardingController>();
    // The QML engine would otherwise own the singleton and delete an object that belongs to the
    // registry.
    QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
    return service;
}

QVariantMap InviteQrReader::readInvite(const QUrl& file) const
{
    const auto result = inviteQr::decodeFile(file.isLocalFile() ? file.toLocalFile() : file.toString());
    const QString problem = result.problem == inviteQr::Problem::unreadable ? QStringLiteral("unreadable")
        : result.problem == inviteQr::Problem::noInvite                     ? QStringLiteral("noInvite")
                                                                            : QString();
    // Exactly one of the two texts is filled. The problem names are matched by views, so they must
    // stay as they are.
    return { { QStringLiteral("url"), result.invite ? result.invite->url() : QString() },
        { QStringLiteral("problem"), problem } };
}
