#pragma once

#include <QString>
#include <memory>

class AuthController;
class PreferencesStore;

// Registers the services that the screens under test look up, in start-up order,
// over a throwaway preferences store, with the auth controller talking to the
// server at serverUrl (the reference kernel the tool starts). Screen teams add
// their rows here.
AuthController& registerScreenServices(std::shared_ptr<PreferencesStore> prefs, const QString& serverUrl);

// Puts the (signed-out) auth controller into the state a shot shows, with its texts
// in the current language: "serverDown" (a saved sign-in waits for a server that
// cannot be reached), "serverEnded" (the server ended the sign-in), "loginDown" (a
// sign-in met an unreachable server). An empty stage leaves it alone.
void stageAuth(const QString& stage);
// Ends whatever stageAuth started.
void unstageAuth(const QString& stage);

// The conversation list's data for a shot: "rows" (pinned, WeChat and untitled
// conversations at fixed times), "empty", "error" (the server fails), or anything
// else for "rows". Served by a loopback stand-in so the times never change.
void stageSessions(const QString& stage);
