/*
 * Compares the log's message count from one look to the next and shows the button when it has
 * grown while the end is out of view. A press scrolls to the end and hides the button at once;
 * LateUpdate hides it when the end is reached another way or the count has dropped.
 */
#include "screens/ChatNewestControl.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/ui/Button.h"
#include "screens/GameMainChatListPanel.h"

void ChatNewestControl::Register(engine::ComponentRegistry& registry)
{
    registry.Register<ChatNewestControl>("ChatNewestControl");
}

std::unique_ptr<engine::Component> ChatNewestControl::Clone() const
{
    return std::make_unique<ChatNewestControl>(*this);
}

void ChatNewestControl::DeclareReferences(engine::ReferenceFields& fields)
{
    fields.Field("panel", &ChatNewestControl::panel);
    fields.Field("button", &ChatNewestControl::button);
}

void ChatNewestControl::Awake()
{
    if (button == nullptr) {
        return;
    }
    button->onClick.AddListener([this] {
        if (panel != nullptr) {
            panel->SetScrollPosition(panel->EndScrollPosition());
        }
        SetShown(false);
    });
}

void ChatNewestControl::LateUpdate()
{
    if (panel == nullptr) {
        return;
    }
    const int count = panel->ItemCount();
    if (panel->IsShowingEnd() || count < seen) {
        SetShown(false);
    } else if (count > seen) {
        SetShown(true);
    }
    // Recorded at the log's end too, so only later arrivals count. Going from 10 to 12 while
    // scrolled back shows the button; at 12 again it stays as it is.
    seen = count;
}

void ChatNewestControl::SetShown(bool shown)
{
    if (button != nullptr && button->GetGameObject().ActiveSelf() != shown) {
        button->GetGameObject().SetActive(shown);
    }
}
