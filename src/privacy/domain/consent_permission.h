/*
 * Defines the permissions, the two possible decisions and the texts that stand for them in storage
 * and in views. The name functions and the list of permissions have to stay in step with the
 * enums.
 */
#pragma once

#include <QString>
#include <array>
#include <optional>

// Device capabilities asked for once each; their names are part of the storage keys.
enum class ConsentPermission { mic, camera, photos };
enum class PermDecision { granted, denied };

// Consent is needed whenever the accepted version differs from this one: after a change to 2, a
// stored 1 asks again.
constexpr int currentPolicyVersion = 1;

inline const std::array<ConsentPermission, 3>& allConsentPermissions()
{
    // A new permission has to be added here and to the array size, or clearConsent and the name
    // lookup will pass over it.
    static const std::array<ConsentPermission, 3> all { ConsentPermission::mic, ConsentPermission::camera,
        ConsentPermission::photos };
    return all;
}

inline QString consentPermissionName(ConsentPermission p)
{
    switch (p) {
    case ConsentPermission::mic:
        return QStringLiteral("mic");
    case ConsentPermission::camera:
        return QStringLiteral("camera");
    case ConsentPermission::photos:
        return QStringLiteral("photos");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

inline std::optional<ConsentPermission> consentPermissionFromName(const QString& name)
{
    for (ConsentPermission p : allConsentPermissions())
        if (consentPermissionName(p) == name)
            return p;
    // The comparison is exact, so "Mic" finds nothing.
    return std::nullopt;
}

inline QString permDecisionName(PermDecision d)
{
    return d == PermDecision::granted ? QStringLiteral("granted") : QStringLiteral("denied");
}
