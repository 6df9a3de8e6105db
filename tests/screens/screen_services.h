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
