#pragma once

#include "core/registry/lifecycle.h"

#include <QObject>
#include <QString>
#include <functional>

class WorkspaceStore;

class OnboardingStateClass {
    Q_GADGET
public:
    enum Value { Awaiting, ErrorInvalidUrl, Connected };
    Q_ENUM(Value)
};
using OnboardingState = OnboardingStateClass::Value;

// Picks the server to work with from a code, a pasted URL or an invite, stores it as
// the active workspace and points the running client at it.
class OnboardingController : public QObject, public Lifecycle {
    Q_OBJECT
    Q_PROPERTY(OnboardingStateClass::Value state READ state NOTIFY stateChanged)
public:
    using IdGenerator = std::function<QString()>;
    using ServerSelection = std::function<void(const QString& baseUrl)>;

    // Without a selection action the registered HTTP client and live transport are repointed.
    explicit OnboardingController(WorkspaceStore& store, IdGenerator newId = nullptr,
        ServerSelection selectServer = nullptr, QObject* parent = nullptr);

    OnboardingState state() const { return _state; }

    // Store failures propagate; the state then stays as it was.
    void connectToServer(const QString& input);
    // For views: runs connectToServer and turns a store failure into a debug line.
    Q_INVOKABLE void requestConnect(const QString& input);
    // The active workspace id, or an empty text when none is stored.
    Q_INVOKABLE QString activeWorkspaceId() const;

signals:
    void stateChanged();

private:
    void _setState(OnboardingState state);

    WorkspaceStore& _store;
    IdGenerator _newId;
    ServerSelection _selectServer;
    OnboardingState _state = OnboardingState::Awaiting;
};
