#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

// Runs the reference kernel (build/bin/orvane-kernel) for an integration test:
// a free loopback port, a private temporary data folder, optional extra flags and
// environment. Every wait is bounded.
//
//     KernelProcess kernel;
//     QVERIFY2(kernel.start({ "--pace-ms", "0" }), qPrintable(kernel.error()));
//     client.setBaseUrl(kernel.url());          // http://127.0.0.1:PORT
//     socket.open(kernel.wsUrl());              // ws://127.0.0.1:PORT/ws
//     kernel.restart();                         // same data folder, same flags, new port
//     kernel.kill(); kernel.restart(20000, true); // a crash, then back on the same port
//
// The binary is found through ORVANE_BIN_DIR (set by orvane_add_test).
class KernelProcess {
public:
    KernelProcess();
    ~KernelProcess();
    KernelProcess(const KernelProcess&) = delete;
    KernelProcess& operator=(const KernelProcess&) = delete;

    // Starts the kernel and waits for its "listening on" line. On failure returns false and error() says why.
    bool start(const QStringList& extraArgs = {}, const QMap<QString, QString>& extraEnv = {}, int timeoutMs = 20000);
    // Stops (SIGTERM, then kill after timeoutMs) and starts again on the same data folder with the same flags;
    // with samePort on the port it listened on before, else on a new one.
    bool restart(int timeoutMs = 20000, bool samePort = false);
    // SIGTERM and wait; kills it when it does not end in time. Returns true on a clean exit with code 0.
    bool stop(int timeoutMs = 10000);
    // SIGKILL, as a crash would end it: no orderly close of anything. The data folder and url() stay.
    void kill(int timeoutMs = 10000);

    bool isRunning() const;
    // The running kernel's process id, or 0.
    qint64 processId() const { return _process ? _process->processId() : 0; }
    QUrl url() const { return _url; }      // http(s)://127.0.0.1:PORT, no trailing slash
    QUrl wsUrl() const;                    // ws(s)://127.0.0.1:PORT/ws
    QString dataDir() const;
    QString error() const { return _error; }
    // What the kernel wrote to standard error so far (for failure messages).
    QByteArray standardError() const { return _stderr; }

    static QString binaryPath();

private:
    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<QProcess> _process;
    QStringList _args;
    QMap<QString, QString> _env;
    int _listenPort = 0; // 0: any free port
    QUrl _url;
    QString _error;
    QByteArray _stderr;
};
