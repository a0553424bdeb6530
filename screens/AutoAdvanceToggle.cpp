/*
 * Advances years automatically while a toggle is on, by calling the main screen's own next-year
 * handler. Each frame checks the stop conditions, adds up time, and presses once the interval has
 * passed. The stop conditions are checked both before and after a press.
 */
#include "screens/AutoAdvanceToggle.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/LayoutSettings.h"
#include "engine/scene/Time.h"
#include "engine/ui/Toggle.h"
#include "role/GameData.h"
#include "screens/GameMain.h"

void AutoAdvanceToggle::Register(engine::ComponentRegistry& registry)
{
    registry.Register<AutoAdvanceToggle>(
        "AutoAdvanceToggle", [](AutoAdvanceToggle& toggle, const engine::LayoutSettings& settings) {
            settings.Read("interval", toggle.interval);
        });
}

AutoAdvanceToggle::AutoAdvanceToggle(const AutoAdvanceToggle& other)
    : engine::Component(other), interval(other.interval)
{
}

std::unique_ptr<engine::Component> AutoAdvanceToggle::Clone() const
{
    return std::make_unique<AutoAdvanceToggle>(*this);
}

void AutoAdvanceToggle::OnDisable()
{
    if (engine::Toggle* toggle = Switch()) {
        toggle->SetIsOn(false);
    }
    waited = 0.0f;
}

void AutoAdvanceToggle::Update()
{
    engine::Toggle* toggle = Switch();
    if (toggle == nullptr || !toggle->IsOn()) {
        // Switching on again therefore waits a full interval before the first press.
        waited = 0.0f;
        return;
    }
    if (MustStop()) {
        toggle->SetIsOn(false);
        return;
    }
    RequestNextFrame();  // pressing on while the switch stays on
    waited += engine::Time::DeltaTime();
    if (waited < interval) {
        return;
    }
    // Leftover time is dropped: at 0.1 s a frame, the default 0.25 s gives a press every third
    // frame.
    waited = 0.0f;
    // The result needs no null test, because MustStop has already returned true if no main screen
    // is above.
    GetComponentInParent<GameMain>(true)->OnNextYearClicked();
    // The press itself may have opened options or ended the life, so the toggle goes off in the
    // same frame.
    if (MustStop()) {
        toggle->SetIsOn(false);
    }
}

engine::Toggle* AutoAdvanceToggle::Switch()
{
    if (mToggle == nullptr) {
        mToggle = GetComponent<engine::Toggle>();
    }
    return mToggle;
}

bool AutoAdvanceToggle::MustStop() const
{
    const GameMain* main = GetComponentInParent<GameMain>(true);
    if (main == nullptr) {
        return true;
    }
    return GameData::Instance().IsLifeEnd() || main->HasOpenOptions();
}
