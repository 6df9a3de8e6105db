#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What `orvane --help` and `orvane --version` print. Answered from the raw
// arguments before any application object exists, so neither needs a display.
struct EarlyAnswer {
    QString text;
    int exitCode = 0;
};

// The answer to print and the status to exit with when the arguments ask only for
// help or the version; nothing when the app should start.
std::optional<EarlyAnswer> earlyAnswer(const QStringList& arguments);

QString appUsageText();
