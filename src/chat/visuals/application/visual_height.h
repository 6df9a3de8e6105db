#pragma once

#include "chat/visuals/domain/visual_package.h"

namespace visuals {

struct HeightBounds {
    double min = 80;
    double max = 1200;
};

// A local package's own bounds; 80 to 1200 for charts and remote pages. Bounds given
// the wrong way round are swapped, so that the clamp stays defined.
HeightBounds heightBounds(const AnyVisualPackage& package);

// The new height for a reported one, or nothing when the change is under 2 units.
std::optional<double> nextHeight(const HeightBounds& bounds, double current, double reported);

} // namespace visuals
