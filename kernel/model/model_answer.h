#pragma once

#include <QCoroTask>

class AgentRun;
class ModelEndpoint;

// Answers the run's message with the configured model: streams its reasoning and answer as
// they arrive, runs the tools it calls (each with the user's permission unless a rule allows
// it) and calls it again with their results, a bounded number of times.
QCoro::Task<void> modelAnswer(AgentRun& run, ModelEndpoint& endpoint);
