/*
 * Looks for a visual package in a message's separate JSON first and in its text second. A
 * candidate counts only if the codec can parse it.
 */
#include "chat/visuals/application/visual_detection.h"

#include "chat/visuals/domain/visual_package_codec.h"

namespace visuals {

namespace {
std::optional<DetectedVisual> parsed(const QString& json)
{
    VisualPackageParseResult result = VisualPackageCodec::parse(json);
    if (result.isFailure())
        return std::nullopt;
    return DetectedVisual { std::move(*result.package), json };
}
}

const QRegularExpression& _kVisualPackageFence()
{
    // The lazy match ends at the first closing fence, so two packages in one text are not taken as
    // one.
    static const QRegularExpression fence(QStringLiteral("```visualpackage\\s*\\n([\\s\\S]+?)\\n```"));
    return fence;
}

std::optional<DetectedVisual> _visualPackageOrNull(const std::optional<QString>& visualPackageJson, const QString& text)
{
    if (visualPackageJson && !visualPackageJson->isEmpty()) {
        const QRegularExpressionMatch m = _kVisualPackageFence().match(*visualPackageJson);
        // A failed parse does not end the search; the text still gets its turn.
        if (auto found = parsed(m.hasMatch() ? m.captured(1) : *visualPackageJson))
            return found;
    }
    if (const QRegularExpressionMatch m = _kVisualPackageFence().match(text); m.hasMatch())
        return parsed(m.captured(1));
    return std::nullopt;
}

} // namespace visuals
