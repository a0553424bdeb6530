/*
 * Turns a held pointer into repeated button clicks. Pointer down arms a timer, Update adds frame
 * time to it and fires at the threshold, and pointer up stops it. The first click waits for the
 * longer default delay, later ones for the shorter interval.
 */
#include "screens/AddTimesButton.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/LayoutSettings.h"
#include "engine/scene/Time.h"
#include "engine/ui/Button.h"

void AddTimesButton::Register(engine::ComponentRegistry& registry)
{
    registry.Register<AddTimesButton>(
        "AddTimesButton", [](AddTimesButton& repeater, const engine::LayoutSettings& settings) {
            settings.Read("trigEventTimeSpanFirst", repeater.trigEventTimeSpanFirst);
            settings.Read("trigEventTimeSpan", repeater.trigEventTimeSpan);
        });
}

AddTimesButton::AddTimesButton(const AddTimesButton& other)
    : engine::Component(other),
      trigEventTimeSpanFirst(other.trigEventTimeSpanFirst),
      trigEventTimeSpan(other.trigEventTimeSpan)
{
}

std::unique_ptr<engine::Component> AddTimesButton::Clone() const
{
    return std::make_unique<AddTimesButton>(*this);
}

void AddTimesButton::OnPointerDown(engine::PointerEventData&)
{
    isPointerDown = true;
    // Each press starts over with the first delay, whatever the previous hold had reached.
    hadTrigEvent = false;
    trigEventWait = 0.0f;
}

void AddTimesButton::OnPointerUp(engine::PointerEventData&)
{
    isPointerDown = false;
}

void AddTimesButton::Update()
{
    if (!isPointerDown) {
        return;
    }
    RequestNextFrame();  // the hold is timed until the pointer goes up
    trigEventWait += engine::Time::DeltaTime();
    if (!hadTrigEvent) {
        // With the default delays and frames of 0.04 s, the first repeat comes on frame 13 (0.52
        // s), then one every third frame (0.12 s), as the wait restarts from zero.
        if (trigEventWait >= trigEventTimeSpanFirst) {
            Repeat();
            trigEventWait = 0.0f;
            hadTrigEvent = true;
        }
    } else if (trigEventWait >= trigEventTimeSpan) {
        Repeat();
        trigEventWait = 0.0f;
    }
}

void AddTimesButton::Repeat()
{
    // The button is looked up at the first repeat and kept; while none is found, each repeat looks
    // again.
    if (mButton == nullptr) {
        mButton = GetComponent<engine::Button>();
    }
    if (mButton != nullptr) {
        mButton->onClick.Invoke();
    }
}
