/*
 * Stores points by kind in a fixed array or a list. Find only looks, while Set and Add go through
 * Entry, which creates what is missing.
 */
#include "role/AttrPointMap.h"

#include "script/WrappingInt.h"

const int32_t* AttrPointMap::Find(int32_t kind) const
{
    if (IsDirect(kind)) {
        // The array holds 0 both for a missing entry and for an entry of 0; only the mask tells
        // them apart.
        return (presentMask & (1u << kind)) != 0 ? &direct[static_cast<std::size_t>(kind)] : nullptr;
    }
    for (const auto& entry : others) {
        if (entry.first == kind) {
            return &entry.second;
        }
    }
    return nullptr;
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

void AttrPointMap::Clear()
{
    direct.fill(0);
    presentMask = 0;
    others.clear();
}

int32_t& AttrPointMap::Entry(int32_t kind)
{
    if (IsDirect(kind)) {
        presentMask |= 1u << kind;
        return direct[static_cast<std::size_t>(kind)];
    }
    for (auto& entry : others) {
        if (entry.first == kind) {
            return entry.second;
        }
    }
    // Growing the list may move it, so pointers from Find do not outlast this.
    others.emplace_back(kind, 0);
    return others.back().second;
}
