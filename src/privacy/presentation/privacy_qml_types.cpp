/*
 * Converts the privacy lists into lists of maps that QML can read. The map keys are the names
 * views use, so renaming one here breaks them without a compile error.
 */
#include "privacy/presentation/privacy_qml_types.h"

#include "privacy/domain/privacy_lists.h"

QVariantList PrivacyLists::personalInfo() const
{
    QVariantList out;
    for (const PersonalInfoItem& item : personalInfoItems())
        out << QVariantMap { { QStringLiteral("category"), QString::fromUtf8(item.category) },
            { QStringLiteral("purpose"), QString::fromUtf8(item.purpose) },
            { QStringLiteral("scenario"), QString::fromUtf8(item.scenario) } };
    return out;
}

QVariantList PrivacyLists::sdks() const
{
    QVariantList out;
    // The returned vector is a temporary that the range-for keeps alive until the loop ends.
    for (const ThirdPartySdk& sdk : thirdPartySdks())
        out << QVariantMap { { QStringLiteral("name"), QString::fromUtf8(sdk.name) },
            { QStringLiteral("homepage"), sdk.homepage },
            { QStringLiteral("purpose"), QString::fromUtf8(sdk.purpose) },
            { QStringLiteral("dataAccessed"), QString::fromUtf8(sdk.dataAccessed) } };
    return out;
}
