#pragma once

#include <memory>

#include "engine/input/IPointerDownHandler.h"
#include "engine/input/IPointerUpHandler.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class ComponentRegistry;
}  // namespace engine

// Press-and-hold repetition for the button on its object: while held, the button's click
// listeners are called once after a first delay and then once per interval, at most once a
// frame (time beyond a threshold is dropped, not carried over). The ordinary click is left
// alone: a short tap clicks once, a hold repeats and clicks again when released over the button.
class AddTimesButton : public engine::Component,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler {
public:
    static constexpr float kDefaultFirstDelay = 0.5f;
    static constexpr float kDefaultInterval = 0.1f;

    // Registers the type "AddTimesButton" with its layout settings "trigEventTimeSpanFirst"
    // and "trigEventTimeSpan" (seconds).
    static void Register(engine::ComponentRegistry& registry);

    AddTimesButton() = default;
    // A copy has the delays; a press in progress and the button found belong to the original.
    AddTimesButton(const AddTimesButton& other);
    std::unique_ptr<engine::Component> Clone() const override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    // While held: counts the time and repeats when a threshold is reached.
    void Update() override;

    // ---- Settings
    float trigEventTimeSpanFirst = kDefaultFirstDelay;
    float trigEventTimeSpan = kDefaultInterval;

    // ---- The hold
    bool isPointerDown = false;
    bool hadTrigEvent = false;
    float trigEventWait = 0.0f;

private:
    // Calls the button's click listeners as a click would.
    void Repeat();

    engine::Button* mButton = nullptr;
};
