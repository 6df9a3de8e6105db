#pragma once

#include <QString>

// Plain developer lines ("[orvane] starting; ...") go straight to standard error,
// unfiltered, the way every component prints its own diagnostics.
void debugPrint(const QString& line);
