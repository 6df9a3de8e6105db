#pragma once

#include <memory>

class ConsentStore;

struct PrivacyBindings {
    // Registers the permanent ConsentController and loads the stored consent.
    static void registerServices(std::unique_ptr<ConsentStore> store);
};
