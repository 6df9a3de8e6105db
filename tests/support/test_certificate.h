#pragma once

#include <QString>

// A self-signed certificate for 127.0.0.1 (valid two days) and its key, made with
// openssl in the given folder, for starting the kernel with TLS in a test.
struct TestCertificate {
    QString certPath;
    QString keyPath;
    bool opensslMissing = false;
    QString error; // empty when the files were written
};

TestCertificate makeLoopbackCertificate(const QString& dir);
