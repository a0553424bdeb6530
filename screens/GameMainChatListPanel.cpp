/*
 * Keeps the message log's row heights and scroll position in step with its messages. A height
 * starts as a measure on the template, is kept in the store beside the message, and is replaced
 * when the bound row reports a different one through UpdateItemSpace. Adding a message or marking
 * a choice first asks whether the end is showing, and scrolls to the new end only if it was.
 */
#include "screens/GameMainChatListPanel.h"

#include "screens/ChatMsgStore.h"

#include <algorithm>
#include <cmath>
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
    // Only a default: the layout settings read in Register can still change it.
    keepReadingPosition = true;
    KeepMessagesPacked();
}

// A copy measures on its own template and keeps its own messages and heights.
GameMainChatListPanel::GameMainChatListPanel(const GameMainChatListPanel& other)
    : UIKit::CustomListView(other)
{
    // Without this call the copy's `messages` would stay null, and the layout pass and height
    // lookups go through that pointer.
    KeepMessagesPacked();
}

void GameMainChatListPanel::KeepMessagesPacked()
{
    auto store = std::make_unique<ChatMsgStore>();
    // The plain pointer is taken before the move, which empties `store`. It stays valid only while
    // the list keeps this store.
    messages = store.get();
    SetItemStore(std::move(store));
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

void GameMainChatListPanel::LateUpdate()
{
    messages->LetGoOfReleased();
    CustomListView::LateUpdate();
}

float GameMainChatListPanel::GetItemSpace(const UIKit::ItemData& itemSource)
{
    // An empty item or one not in the log gives a negative index. Such a message is measured
    // below, but its height is not kept.
    const int index = itemSource ? GetItemIndex(itemSource) : -1;
    if (index >= 0) {
        return GetItemSpaceAt(index);
    }
    const ChatMsg* msg = itemSource.As<ChatMsg>();
    return (msg != nullptr ? MeasureOnTemplate(msg->content) : std::nullopt)
        .value_or(CustomListView::GetItemSpace(itemSource));
}

std::optional<float> GameMainChatListPanel::MeasureOnTemplate(std::string_view content)
{
    // Empty content has no measure, so callers fall back to the list's default extent.
    if (content.empty()) {
        return std::nullopt;
    }
    // The search is made once, even if it finds nothing; without a template label, messages start
    // from the default extent.
    if (!templateLookedUp) {
        templateLookedUp = true;
        engine::RectTransform* itemTemplate = GetItemTemplate();
        const auto* item = itemTemplate == nullptr
                               ? nullptr
                               : itemTemplate->GetGameObject().GetComponent<GameMainChatItem>();
        chatTemplateContentItem = item == nullptr ? nullptr : item->GetChatContent();
    }
    if (chatTemplateContentItem == nullptr) {
        return std::nullopt;
    }
    // Measuring overwrites the template label's text, so nothing may rely on what that label says.
    chatTemplateContentItem->SetText(std::string(content));
    return chatTemplateContentItem->PreferredHeight();
}

float GameMainChatListPanel::GetItemSpaceAt(int index)
{
    // A kept height wins, so a message's text is not laid out on the template again at each
    // request.
    if (const std::optional<float> kept = messages->KeptHeight(index)) {
        return *kept;
    }
    if (const std::optional<float> measured = MeasureOnTemplate(messages->Content(index))) {
        messages->KeepHeight(index, *measured);
        return *measured;
    }
    // Not kept: it follows the template.
    return CustomListView::GetItemSpace(UIKit::ItemData());
}

std::optional<float> GameMainChatListPanel::GetKeptItemSpace(int index) const
{
    // The range is checked first, so the store is asked only about messages that exist.
    return index < 0 || index >= ItemCount() ? std::nullopt : messages->KeptHeight(index);
}

bool GameMainChatListPanel::UpdateItemSpace(const UIKit::ItemData& itemSource, float newSpace)
{
    const int index = itemSource ? GetItemIndex(itemSource) : -1;
    if (index < 0) {
        return false;
    }
    const std::optional<float> kept = messages->KeptHeight(index);
    // An absent height equals no number, so a first report passes. With 40 kept, a report of 40
    // stops here and one of 56 goes on. Rows report after each binding, and this keeps repeated
    // reports from causing new layouts.
    if (kept == newSpace) {
        return false;
    }
    const bool first = !kept.has_value();
    // Stored before the layout calls below, so that whatever they recompute finds the new height.
    messages->KeepHeight(index, newSpace);
    // The rows from the message's place on move; a first height waits for a pass that
    // something else makes due.
    if (first) {
        InvalidateItemsBound(index);
    } else {
        RefreshItemsLayoutFrom(index);
    }
    return true;
}

void GameMainChatListPanel::ClearMessages()
{
    SetItems(std::span<const UIKit::ItemData>());
}

void GameMainChatListPanel::OnOptionChosen(int32_t optionGroup)
{
    // Searched from the newest message back; only the first match is changed, even if older
    // messages offer the same option.
    for (int i = ItemCount() - 1; i >= 0; --i) {
        const std::string_view content = messages->Content(i);
        const std::vector<int32_t> groups = OptionLinks::InText(content);
        if (std::find(groups.begin(), groups.end(), optionGroup) == groups.end()) {
            continue;
        }
        // The message is put back in its place with its choice drawn; a reader at the end stays
        // at the end.
        const bool following = IsShowingEnd();
        // `content` is a view of text held by the store, so the replacement is built in full
        // before the old message is deleted.
        auto marked = std::make_shared<const ChatMsg>(std::string(messages->Header(i)),
                                                      OptionLinks::WithChoiceMarked(content, optionGroup),
                                                      messages->EventId(i));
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
        // The end position is read after the message was added, so it takes the new row into
        // account.
        SetScrollPosition(EndScrollPosition());
    }
}
