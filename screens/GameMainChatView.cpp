/*
 * Tells a tap from a scroll by how far the pointer moved, and passes taps to the GameMain above.
 */
#include "screens/GameMainChatView.h"

#include "engine/scene/ComponentRegistry.h"
#include "screens/GameMain.h"

void GameMainChatView::Register(engine::ComponentRegistry& registry)
{
    registry.Register<GameMainChatView>("GameMainChatView");
}

std::unique_ptr<engine::Component> GameMainChatView::Clone() const
{
    return std::make_unique<GameMainChatView>(*this);
}

void GameMainChatView::OnPointerClick(engine::PointerEventData& eventData)
{
    const engine::Vector2 moved = eventData.position - eventData.pressPosition;
    // Comparing squares avoids a root: a move of (3, 4) gives 25, a tap, while (6, 0) gives 36,
    // already a scroll.
    if (moved.x * moved.x + moved.y * moved.y >= kTapSquaredDistance) {
        return;
    }
    if (GameMain* main = GetComponentInParent<GameMain>(true)) {
        main->OnNextYearClicked();
    }
}
