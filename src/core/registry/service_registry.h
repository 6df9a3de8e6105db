#pragma once

#include "core/registry/lifecycle.h"

#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <vector>

class RegistryError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// One instance per type. A registration is immediate (handed over now, start hook
// runs before put() returns) or lazy (a factory that runs at the first lookup,
// start hook right after it). Nothing is ever unregistered or replaced.
class ServiceRegistry {
public:
    static ServiceRegistry& instance();

    ServiceRegistry() = default;
    ~ServiceRegistry();
    ServiceRegistry(const ServiceRegistry&) = delete;
    ServiceRegistry& operator=(const ServiceRegistry&) = delete;

    template <class T>
    T& put(std::unique_ptr<T> service, bool permanent = false)
    {
        T* raw = service.get();
        Entry entry;
        entry.permanent = permanent;
        entry.object = std::shared_ptr<void>(service.release(), [](void* p) { delete static_cast<T*>(p); });
        entry.lifecycle = lifecycleOf(raw);
        _insert(typeid(T), std::move(entry), typeName<T>());
        _deliver(typeid(T));
        return *raw;
    }

    template <class T>
    void lazyPut(std::function<std::unique_ptr<T>()> factory)
    {
        Entry entry;
        entry.factory = [factory = std::move(factory)](Entry& e) {
            std::unique_ptr<T> made = factory();
            T* raw = made.get();
            e.object = std::shared_ptr<void>(made.release(), [](void* p) { delete static_cast<T*>(p); });
            e.lifecycle = lifecycleOf(raw);
        };
        _insert(typeid(T), std::move(entry), typeName<T>());
    }

    template <class T>
    T& find()
    {
        return *static_cast<T*>(_find(typeid(T), typeName<T>()));
    }

    template <class T>
    bool isRegistered() const
    {
        return _entries.count(typeid(T)) != 0;
    }

    template <class T>
    bool isPermanent() const
    {
        auto it = _entries.find(typeid(T));
        return it != _entries.end() && it->second.permanent;
    }

    // The order in which types were registered, for start-up checks.
    const std::vector<QString>& registrationOrder() const { return _order; }

    // Runs the close hooks, newest first, and forgets everything. Used when the
    // process shuts down and between tests.
    void disposeAll();

private:
    struct Entry {
        std::shared_ptr<void> object;
        Lifecycle* lifecycle = nullptr;
        std::function<void(Entry&)> factory;
        bool permanent = false;
        bool started = false;
    };

    template <class T>
    static Lifecycle* lifecycleOf(T* p)
    {
        if constexpr (std::is_base_of_v<Lifecycle, T>)
            return static_cast<Lifecycle*>(p);
        else
            return nullptr;
    }

    template <class T>
    static QString typeName()
    {
        return QString::fromLatin1(typeid(T).name());
    }

    void _insert(std::type_index type, Entry entry, const QString& name);
    void _deliver(std::type_index type);
    void* _find(std::type_index type, const QString& name);

    std::unordered_map<std::type_index, Entry> _entries;
    std::vector<std::type_index> _deliveredOrder;
    std::vector<QString> _order;
};
