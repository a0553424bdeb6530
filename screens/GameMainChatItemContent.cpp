#include "screens/GameMainChatItemContent.h"

#include <stdexcept>
#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/ui/Text.h"
#include "screens/GameMain.h"
#include "script/IntegerText.h"

const icu::RegexPattern& GameMainChatItemContent::REG_PARSE_EVT()
{
    static const std::unique_ptr<icu::RegexPattern> pattern = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexPattern> compiled(
            icu::RegexPattern::compile(icu::UnicodeString::fromUTF8("evt:(?<evtId>(\\d+))"), 0, status));
        if (U_FAILURE(status)) {
            throw std::logic_error("option link id pattern does not compile");
        }
        return compiled;
    }();
    return *pattern;
}

std::optional<int32_t> GameMainChatItemContent::ParseOptionLink(std::string_view linkId)
{
    const icu::RegexPattern& pattern = REG_PARSE_EVT();
    UErrorCode status = U_ZERO_ERROR;
    const int32_t group = pattern.groupNumberFromName("evtId", -1, status);
    const icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(linkId.data(), static_cast<int32_t>(linkId.size())));
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(text, status));
    if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status)) {
        return std::nullopt;
    }
    std::string digits;
    matcher->group(group, status).toUTF8String(digits);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return IntegerText::Parse(digits);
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
    const std::optional<std::string> link =
        mText != nullptr ? mText->FindLink(eventData.position) : std::nullopt;
    if (!link) {
        main->OnNextYearClicked();
        return;
    }
    if (const std::optional<int32_t> groupId = ParseOptionLink(*link)) {
        main->OnEventChatItemOptionClicked(*groupId);
    }
}
