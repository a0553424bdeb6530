#pragma once

#include <vector>

// The main screen's record of the current year: how this year's breakthrough attempt went and
// the groups of the events shown so far this year, in order. Kept current by the main screen;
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
