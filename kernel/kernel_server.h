#pragma once

#include "kernel_context.h"
#include "kernel_options.h"

#include <QObject>
#include <QTimer>
#include <QUrl>
#include <memory>

class QHttpServer;
class HttpRouter;

// Owns the storage, the services and the listening server.
class KernelServer : public QObject {
    Q_OBJECT
public:
    explicit KernelServer(KernelOptions options, QObject* parent = nullptr);
    ~KernelServer() override;

    // Opens the data folder and starts listening; throws std::runtime_error with a reason.
    QUrl start();
    void stop();

private:
    void _purgeDueAccounts();

    KernelOptions _options;
    struct Services;
    std::unique_ptr<Services> _s;
    QTimer _purgeTimer;
};
