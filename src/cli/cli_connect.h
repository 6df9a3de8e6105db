#pragma once

#include "cli/cli_failure.h"
#include "cli/headless_services.h"

#include <QCoroTask>

class AuthController;

// Waits for the session restore to settle and signs in. Throws CliFailure with the
// controller's own sentence when the server refuses.
QCoro::Task<void> cliSignIn(AuthController& auth, QString email, QString password);
// Opens the live channel with the signed-in token and waits until the server
// acknowledged it. Throws CliFailure when that does not happen within timeoutMs.
QCoro::Task<void> cliConnectLive(HeadlessServices services, int timeoutMs);
