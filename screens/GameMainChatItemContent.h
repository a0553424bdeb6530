#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/regex.h>

#include "engine/input/IFocusLinks.h"
#include "engine/input/IPointerClickHandler.h"
#include "engine/scene/Component.h"

namespace engine {
class ComponentRegistry;
class Text;
}  // namespace engine

// Click handling on a message text of the main screen's log: a click on an option link
// ("evt:<group id>") chooses that option; a click anywhere else on the text is a next-year
// press. Both go to the main screen above the row. The links of the options still open are
// keyboard focus stops, pressed as a click on them.
class GameMainChatItemContent : public engine::Component,
                                public engine::IPointerClickHandler,
                                public engine::IFocusLinks {
public:
    // Option link ids: "evt:" and the option's event group id (OptionLinks reads them).
    static const icu::RegexPattern& REG_PARSE_EVT();
    // The group id an option link id names, or absent (no match, or beyond 32 bits).
    static std::optional<int32_t> ParseOptionLink(std::string_view linkId);

    // Registers the type "GameMainChatItemContent" with its layout setting "mText" (an object
    // with a label; the component's own object when not set).
    static void Register(engine::ComponentRegistry& registry);

    std::unique_ptr<engine::Component> Clone() const override;
    void DeclareReferences(engine::ReferenceFields& fields) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    // The links of the text that open an option of the current event, in text order.
    std::vector<std::string> FocusLinks() const override;

    // The message's content label.
    engine::Text* mText = nullptr;
};
