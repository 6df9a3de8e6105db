/*
 * Holds services by type and drives their start and close hooks. _insert only records an entry,
 * _find builds a lazy one at its first lookup, and _deliver runs onStart once and notes the order
 * that disposeAll walks backwards.
 */
#include "core/registry/service_registry.h"

#include <algorithm>

ServiceRegistry& ServiceRegistry::instance()
{
    static ServiceRegistry registry;
    return registry;
}

ServiceRegistry::~ServiceRegistry()
{
    disposeAll();
}

void ServiceRegistry::_insert(std::type_index type, Entry entry, const QString& name)
{
    if (_entries.count(type))
        throw RegistryError(("service registered twice: " + name).toStdString());
    _entries.emplace(type, std::move(entry));
    _order.push_back(name);
}

void ServiceRegistry::_deliver(std::type_index type)
{
    Entry& entry = _entries.at(type);
    if (entry.started)
        return;
    // Set before onStart runs, so a lookup of the same type from inside the hook does not start it
    // again.
    entry.started = true;
    _deliveredOrder.push_back(type);
    if (entry.lifecycle)
        entry.lifecycle->onStart();
}

void* ServiceRegistry::_find(std::type_index type, const QString& name)
{
    auto it = _entries.find(type);
    if (it == _entries.end())
        throw RegistryError(("service not registered: " + name).toStdString());
    Entry& entry = it->second;
    if (!entry.object && entry.factory) {
        auto factory = std::move(entry.factory);
        entry.factory = nullptr;
        // Services that the factory looks up are delivered during this call, before this one, and
        // therefore close after it.
        factory(entry);
    }
    _deliver(type);
    return entry.object.get();
}

// The close hooks all run before the first object is destroyed, so the other delivered services
// still exist during each hook.
void ServiceRegistry::disposeAll()
{
    // Close newest first so that a service outlives those built on it.
    for (auto it = _deliveredOrder.rbegin(); it != _deliveredOrder.rend(); ++it) {
        auto found = _entries.find(*it);
        if (found != _entries.end() && found->second.lifecycle)
            found->second.lifecycle->onClose();
    }
    // Destroy in the same order.
    for (auto it = _deliveredOrder.rbegin(); it != _deliveredOrder.rend(); ++it) {
        auto found = _entries.find(*it);
        if (found != _entries.end())
            found->second.object.reset();
    }
    _entries.clear();
    _deliveredOrder.clear();
    _order.clear();
}
