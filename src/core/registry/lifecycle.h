#pragma once

// Services with a start and a close hook. The registry runs onStart when it first
// delivers the instance and onClose when it disposes of it.
class Lifecycle {
public:
    virtual ~Lifecycle() = default;
    virtual void onStart() { }
    virtual void onClose() { }
};
