/*
 * Bridges the package variant and its refusal and error enums to what callers need: the shared
 * base part, the error reason behind a refusal, and reason names in both directions. One table
 * drives both name lookups, so a name written by the first can be read back by the second.
 */
#include "chat/visuals/domain/visual_package.h"

namespace visuals {

namespace {
struct ReasonName {
    VisualErrorReason reason;
    const char* name;
};
constexpr ReasonName kReasonNames[] = {
    { VisualErrorReason::schemaInvalid, "schemaInvalid" },
    { VisualErrorReason::unsupportedKind, "unsupportedKind" },
    { VisualErrorReason::runtimeMismatch, "runtimeMismatch" },
    { VisualErrorReason::forbiddenOrigin, "forbiddenOrigin" },
    { VisualErrorReason::runtimeError, "runtimeError" },
    { VisualErrorReason::bridgeTimeout, "bridgeTimeout" },
};
}

// The reference points into the argument, so it is good only while that variant lives and keeps
// its alternative. The lambda spells out its return type because std::visit needs the same type
// from each alternative.
const VisualPackage& common(const AnyVisualPackage& package)
{
    return std::visit([](const auto& p) -> const VisualPackage& { return p; }, package);
}

VisualErrorReason mapRejection(VisualPackageRejection rejection)
{
    switch (rejection) {
    case VisualPackageRejection::schemaInvalid:
        return VisualErrorReason::schemaInvalid;
    case VisualPackageRejection::unsupportedKind:
        return VisualErrorReason::unsupportedKind;
    case VisualPackageRejection::runtimeMismatch:
        return VisualErrorReason::runtimeMismatch;
    case VisualPackageRejection::forbiddenOrigin:
        return VisualErrorReason::forbiddenOrigin;
    }
    // Reached only for a value outside the four enumerators.
    return VisualErrorReason::schemaInvalid;
}

QString reasonName(VisualErrorReason reason)
{
    for (const ReasonName& r : kReasonNames) {
        if (r.reason == reason)
            return QString::fromLatin1(r.name);
    }
    // A reason without a table row gives an empty name, so a new enumerator needs a row too.
    return {};
}

std::optional<VisualErrorReason> reasonFromName(const QString& name)
{
    for (const ReasonName& r : kReasonNames) {
        if (name == QLatin1String(r.name))
            return r.reason;
    }
    return std::nullopt;
}

QString errorDetailsText(VisualErrorReason reason, const QString& detail)
{
    return QStringLiteral("reason=VisualErrorReason.") + reasonName(reason) + QStringLiteral(" details=") + detail;
}

} // namespace visuals
