#pragma once

#include "core/registry/lifecycle.h"

#include <QObject>
#include <QString>
#include <optional>

class UpdatePhaseClass {
    Q_GADGET
public:
    enum Value { idle };
    Q_ENUM(Value)
};
using UpdatePhase = UpdatePhaseClass::Value;

// Update state for the banner strip above the shell. The desktop build checks for
// no updates, so these values keep their initial values for the whole run.
class UpdateController : public QObject, public Lifecycle {
    Q_OBJECT
    Q_PROPERTY(UpdatePhaseClass::Value phase READ phase CONSTANT)
    // Description of an available update; empty while there is none.
    Q_PROPERTY(QString available READ availableText CONSTANT)
    Q_PROPERTY(double progress READ progress CONSTANT)
    Q_PROPERTY(QString errorText READ errorTextOrEmpty CONSTANT)
    Q_PROPERTY(bool dismissed READ dismissed CONSTANT)
public:
    explicit UpdateController(QObject* parent = nullptr);

    UpdatePhase phase() const { return UpdatePhase::idle; }
    const std::optional<QString>& available() const { return _available; }
    QString availableText() const { return _available.value_or(QString()); }
    double progress() const { return 0.0; }
    const std::optional<QString>& errorText() const { return _errorText; }
    QString errorTextOrEmpty() const { return _errorText.value_or(QString()); }
    bool dismissed() const { return false; }

private:
    std::optional<QString> _available;
    std::optional<QString> _errorText;
};
