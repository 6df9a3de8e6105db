#pragma once

#include <QCoroTask>

class AgentRun;

// Picks the scenario by the message's first word ("#markdown", "#tools", ... or the default)
// and plays it on the run.
QCoro::Task<void> runScenario(AgentRun& run);
