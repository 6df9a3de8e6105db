#pragma once

#include <QObject>

// What the workspace gate shows: a spinner while the active workspace is read,
// onboarding without one, the auth gate with one.
class RootSurfaceClass {
    Q_GADGET
public:
    enum Value { booting, onboarding, workspace };
    Q_ENUM(Value)
};
using RootSurface = RootSurfaceClass::Value;
