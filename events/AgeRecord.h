#pragma once

#include <vector>

// The record of the current year of a life: how this year's breakthrough attempt went and the
// groups of the events shown so far this year, in order. Kept current by GameLife;
// nothing in the rules reads it.
class AgeRecord {
public:
    enum class BreakRecord { none = 0, failed = 1, success = 2 };

    // No breakthrough attempt recorded and no event shown.
    bool IsEmpty() const;
    // Back to no attempt and no events.
    void Clear();

    BreakRecord breakRecord = BreakRecord::none;
    std::vector<int> eventRecord;
};
