#include "platform/cocoa/LookupCache.h"

#include <string>
#include <unordered_map>

namespace ObjectiveC {

namespace {

// 1-4: the table on first use; the handle stored under the name, null included;
// returned through a second probe.
template <typename Handle, typename Lookup>
Handle cached(std::unordered_map<std::string, Handle>& table, char const* name, Lookup lookup)
{
    if (table.find(std::string(name)) == table.end())
        table.emplace(std::string(name), lookup(name));
    return table[std::string(name)];
}

} // namespace

id classCache(char const* name)
{
    static std::unordered_map<std::string, id> s_classes;
    return cached(s_classes, name, [](char const* n) { return reinterpret_cast<id>(objc_getClass(n)); });
}

SEL methodCache(char const* name)
{
    static std::unordered_map<std::string, SEL> s_selectors;
    return cached(s_selectors, name, [](char const* n) { return sel_getUid(n); });
}

} // namespace ObjectiveC
