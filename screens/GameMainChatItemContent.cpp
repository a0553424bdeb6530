/*
 * Turns a click on a message text into one of two calls on the GameMain above it: an option choice
 * or a next-year press. FocusLinks offers option links to the keyboard, filtered by the options
 * now open. Both read link ids through ParseOptionLink, so they agree on what counts as an option.
 */
#include "screens/GameMainChatItemContent.h"

#include <algorithm>
#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/ui/Text.h"
#include "events/OptionLinks.h"
#include "screens/GameMain.h"

const icu::RegexPattern& GameMainChatItemContent::REG_PARSE_EVT()
{
    return OptionLinks::LinkId();
}

std::optional<int32_t> GameMainChatItemContent::ParseOptionLink(std::string_view linkId)
{
    return OptionLinks::OfLinkId(linkId);
}

void GameMainChatItemContent::Register(engine::ComponentRegistry& registry)
{
    registry.Register<GameMainChatItemContent>("GameMainChatItemContent");
}

std::unique_ptr<engine::Component> GameMainChatItemContent::Clone() const
{
    return std::make_unique<GameMainChatItemContent>(*this);
}

void GameMainChatItemContent::DeclareReferences(engine::ReferenceFields& fields)
{
    fields.Field("mText", &GameMainChatItemContent::mText);
}

void GameMainChatItemContent::OnPointerClick(engine::PointerEventData& eventData)
{
    if (mText == nullptr) {
        mText = GetComponent<engine::Text>();
    }
    GameMain* main = GetComponentInParent<GameMain>(true);
    if (main == nullptr) {
        return;
    }
    // Without a label no link can be found, so the click counts as a next-year press.
    const std::optional<std::string> link =
        mText != nullptr ? mText->FindLink(eventData.position) : std::nullopt;
    if (!link) {
        main->OnNextYearClicked();
        return;
    }
    // A link that is not an option link does nothing, not even a next-year press. Whether the
    // option is still open is left to GameMain to decide.
    if (const std::optional<int32_t> groupId = ParseOptionLink(*link)) {
        main->OnEventChatItemOptionClicked(*groupId);
    }
}

std::vector<std::string> GameMainChatItemContent::FocusLinks() const
{
    // This method is const, so the fallback label is looked up without being stored.
    const engine::Text* text = mText != nullptr ? mText : GetComponent<engine::Text>();
    GameMain* main = GetComponentInParent<GameMain>(true);
    std::vector<std::string> open;
    // HasOpenOptions is asked before EventExecutor, which would make a life if there were none
    // yet.
    if (text == nullptr || main == nullptr || !main->HasOpenOptions()) {
        return open;
    }
    const std::vector<int>& options = main->EventExecutor().currentOptionsEventId;
    for (const std::string& link : text->GetDocument().links) {
        const std::optional<int32_t> group = ParseOptionLink(link);
        // With options 12 and 15 open, the links evt:12, evt:9, evt:15, evt:12 give evt:12 and
        // evt:15.
        if (group && std::find(options.begin(), options.end(), *group) != options.end() &&
            std::find(open.begin(), open.end(), link) == open.end()) {
            open.push_back(link);
        }
    }
    return open;
}
