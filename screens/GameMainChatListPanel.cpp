#include "screens/GameMainChatListPanel.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Text.h"
#include "events/OptionLinks.h"
#include "screens/GameMainChatItem.h"

GameMainChatListPanel::GameMainChatListPanel()
{
    keepReadingPosition = true;
}

// A copy measures on its own template and keeps its own heights.
GameMainChatListPanel::GameMainChatListPanel(const GameMainChatListPanel& other)
    : UIKit::CustomListView(other)
{
}

std::unique_ptr<engine::Component> GameMainChatListPanel::Clone() const
{
    return std::make_unique<GameMainChatListPanel>(*this);
}

void GameMainChatListPanel::Register(engine::ComponentRegistry& registry)
{
    registry.Register<GameMainChatListPanel>(
        "GameMainChatListPanel", [](GameMainChatListPanel& panel, const engine::LayoutSettings& settings) {
            ReadSettings(panel, settings);
        });
}

float GameMainChatListPanel::GetItemSpace(const UIKit::ItemData& itemSource)
{
    const float* kept = nullptr;
    return Measure(itemSource, kept);
}

float GameMainChatListPanel::Measure(const UIKit::ItemData& itemSource, const float*& kept)
{
    kept = nullptr;
    if (itemSource) {
        const auto found = itemSpaceCache.find(itemSource);
        if (found != itemSpaceCache.end()) {
            kept = &found->second;
            return found->second;
        }
    }
    const ChatMsg* msg = itemSource.As<ChatMsg>();
    if (msg != nullptr && !msg->content.empty()) {
        if (!templateLookedUp) {
            templateLookedUp = true;
            engine::RectTransform* itemTemplate = GetItemTemplate();
            const auto* item = itemTemplate == nullptr
                                   ? nullptr
                                   : itemTemplate->GetGameObject().GetComponent<GameMainChatItem>();
            chatTemplateContentItem = item == nullptr ? nullptr : item->GetChatContent();
        }
        if (chatTemplateContentItem != nullptr) {
            chatTemplateContentItem->SetText(msg->content);
            const float height = chatTemplateContentItem->PreferredHeight();
            kept = &itemSpaceCache.emplace(itemSource, height).first->second;
            return height;
        }
    }
    return CustomListView::GetItemSpace(itemSource);
}

float GameMainChatListPanel::GetItemSpaceAt(int index)
{
    const UIKit::ItemData& itemSource = GetItemSource(index);
    if (spaceMemo.size() < static_cast<size_t>(ItemCount())) {
        spaceMemo.resize(static_cast<size_t>(ItemCount()));
    }
    SpaceMemo& memo = spaceMemo[static_cast<size_t>(index)];
    if (itemSource && memo.identity == itemSource.Identity()) {
        return *memo.space;
    }
    const float* kept = nullptr;
    const float space = Measure(itemSource, kept);
    // Only kept heights are remembered: the others follow the template.
    memo = kept != nullptr ? SpaceMemo{itemSource.Identity(), kept} : SpaceMemo{};
    return space;
}

bool GameMainChatListPanel::UpdateItemSpace(const UIKit::ItemData& itemSource, float newSpace)
{
    const auto [kept, added] = itemSpaceCache.try_emplace(itemSource, newSpace);
    if (!added && kept->second == newSpace) {
        return false;
    }
    kept->second = newSpace;
    // The rows from the message's first place on move; a first height waits for a pass that
    // something else makes due.
    const int index = GetFirstItemIndex(itemSource);
    if (added) {
        InvalidateItemsBound(index < 0 ? ItemCount() : index);
    } else {
        RefreshItemsLayoutFrom(index < 0 ? ItemCount() : index);
    }
    return true;
}

void GameMainChatListPanel::ClearMessages()
{
    SetItems(std::span<const UIKit::ItemData>());
}

void GameMainChatListPanel::OnOptionChosen(int32_t optionGroup)
{
    for (int i = ItemCount() - 1; i >= 0; --i) {
        const ChatMsg* msg = GetItemSource(i).As<ChatMsg>();
        if (msg == nullptr) {
            continue;
        }
        const std::vector<int32_t> groups = OptionLinks::InText(msg->content);
        if (std::find(groups.begin(), groups.end(), optionGroup) == groups.end()) {
            continue;
        }
        // The message is put back in its place with its choice drawn; a reader at the end stays
        // at the end.
        const bool following = IsShowingEnd();
        auto marked = std::make_shared<const ChatMsg>(
            msg->header, OptionLinks::WithChoiceMarked(msg->content, optionGroup), msg->eventId);
        DeleteItem(i);
        InsertItem(i, std::move(marked));
        if (following) {
            SetScrollPosition(EndScrollPosition());
        }
        return;
    }
}

void GameMainChatListPanel::AddMessage(std::shared_ptr<const ChatMsg> msg)
{
    // Asked before the message joins: was the player reading the end?
    const bool following = IsShowingEnd();
    AddItem(std::move(msg));
    if (following) {
        SetScrollPosition(EndScrollPosition());
    }
}
