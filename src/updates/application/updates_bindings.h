#pragma once

struct UpdatesBindings {
    // The update controller (no update source on the desktop).
    static void registerServices();
};
