#pragma once

#include <memory>

class PreferencesStore;

namespace DesktopBindings {

// The desktop notifier, over the session bus (opened at its first notification).
void registerServices(std::shared_ptr<PreferencesStore> prefs);
// Lets the notifier follow the chat controller, with the conversation list's titles.
void watchChat();

} // namespace DesktopBindings
