#include "role/AttrPointMap.h"

#include "role/WrappingInt.h"

const int32_t* AttrPointMap::Find(int32_t kind) const
{
    for (const auto& entry : entries) {
        if (entry.first == kind) {
            return &entry.second;
        }
    }
    return nullptr;
}

int32_t AttrPointMap::Get(int32_t kind) const
{
    const int32_t* value = Find(kind);
    return value == nullptr ? 0 : *value;
}

void AttrPointMap::Set(int32_t kind, int32_t value)
{
    Entry(kind) = value;
}

void AttrPointMap::Add(int32_t kind, int32_t value)
{
    int32_t& entry = Entry(kind);
    entry = WrappingInt::Add(entry, value);
}

int32_t& AttrPointMap::Entry(int32_t kind)
{
    for (auto& entry : entries) {
        if (entry.first == kind) {
            return entry.second;
        }
    }
    entries.emplace_back(kind, 0);
    return entries.back().second;
}
