#pragma once

#include <QString>

// The privacy policy and terms always live on the built-in default server.
struct PolicyConfig {
    QString privacyUrl;
    QString termsUrl;

    static PolicyConfig fromBuild();
};
