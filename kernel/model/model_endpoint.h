#pragma once

#include "model/model_call.h"

#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <QString>
#include <memory>

struct KernelOptions;

// The configured model server: its address, model name, key, trust and limits, and the
// network access they share. Throws at construction when the CA file holds no certificate.
class ModelEndpoint {
public:
    explicit ModelEndpoint(const KernelOptions& options);

    // Starts a streamed chat completion with these messages (and tools, when not null) that
    // may take at most `budgetMs`, what is left of the answer's time limit.
    std::unique_ptr<ModelCall> start(const Json& messages, const Json& tools, int budgetMs);
    int toolRounds() const { return _toolRounds; }
    int answerLimitMs() const { return _limits.answerLimitMs; }

private:
    QNetworkAccessManager _network;
    QUrl _url;
    QString _model;
    QString _key;
    QSslConfiguration _ssl;
    ModelLimits _limits;
    int _toolRounds = 4;
};
