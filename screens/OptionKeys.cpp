/*
 * Maps a digit key to an open event option and clicks it on the GameMain of the same object.
 * TakesKey and OnKeyPressed both go through OptionOf.
 */
#include "screens/OptionKeys.h"

#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "events/GameEventExecutor.h"
#include "screens/GameMain.h"

void OptionKeys::Register(engine::ComponentRegistry& registry)
{
    registry.Register<OptionKeys>("OptionKeys");
}

std::unique_ptr<engine::Component> OptionKeys::Clone() const
{
    return std::make_unique<OptionKeys>(*this);
}

bool OptionKeys::TakesKey(engine::KeyCode key) const
{
    return OptionOf(key) != 0;
}

void OptionKeys::OnKeyPressed(engine::KeyCode key)
{
    if (const int option = OptionOf(key)) {
        // A nonzero option means OptionOf has already found Main(), so the pointer needs no check
        // here.
        Main()->OnEventChatItemOptionClicked(option);
    }
}

int OptionKeys::OptionOf(engine::KeyCode key) const
{
    const int digit = engine::DigitOf(key);
    GameMain* main = Main();
    if (digit == 0 || main == nullptr || !main->HasOpenOptions()) {
        return 0;
    }
    // The executor keeps the open options from the text's last link to its first.
    const std::vector<int>& open = main->EventExecutor().currentOptionsEventId;
    const auto count = static_cast<int>(open.size());
    // With open holding 12, 11, 10, digit 1 gives open[2], which is 10, and digit 4 gives 0.
    return digit <= count ? open[static_cast<std::size_t>(count - digit)] : 0;
}

GameMain* OptionKeys::Main() const
{
    return GetComponent<GameMain>();
}
