/*
 * Works out the height limits of a visual and filters the heights reported for it.
 */
#include "chat/visuals/application/visual_height.h"

#include <algorithm>
#include <cmath>

namespace visuals {

HeightBounds heightBounds(const AnyVisualPackage& package)
{
    const auto* local = std::get_if<LocalVisualPackage>(&package);
    if (!local)
        return {};
    return { std::min(local->minHeight, local->maxHeight), std::max(local->minHeight, local->maxHeight) };
}

std::optional<double> nextHeight(const HeightBounds& bounds, double current, double reported)
{
    // NaN would pass both the clamp and the comparison below.
    if (!std::isfinite(reported))
        return std::nullopt;
    const double clamped = std::clamp(reported, bounds.min, bounds.max);
    // Compared after clamping: at 1200 with a maximum of 1200, a report of 1500 changes nothing.
    if (std::abs(clamped - current) < 2)
        return std::nullopt;
    return clamped;
}

} // namespace visuals
