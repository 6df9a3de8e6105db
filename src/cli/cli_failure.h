#pragma once

#include "cli/cli_options.h"

#include <QString>
#include <stdexcept>

// A failure that ends the run with this one-line reason.
class CliFailure : public std::runtime_error {
public:
    explicit CliFailure(const QString& reason, int exitCode = CliExit::failure)
        : std::runtime_error(reason.toStdString())
        , exitCode(exitCode)
    {
    }
    int exitCode;
};
