/*
 * Tests and resets both fields of a year's record together.
 */
#include "events/AgeRecord.h"

bool AgeRecord::IsEmpty() const
{
    return breakRecord == BreakRecord::none && eventRecord.empty();
}

void AgeRecord::Clear()
{
    breakRecord = BreakRecord::none;
    eventRecord.clear();
}
