#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "role/AttrEntryShowType.h"

namespace engine {
class ComponentRegistry;
}

// The name of one attribute kind on a label, from the text table ("AttrName_<kind>"), so that
// every screen shows the same name for the same attribute. Set each time the label becomes
// enabled; a kind the table does not name leaves the label as laid out.
class AttrNameText : public engine::Component {
public:
    // Registers the type "AttrNameText" with its layout setting "attrType" (a kind number).
    static void Register(engine::ComponentRegistry& registry);
    // The text table's name of a kind, or absent.
    static std::optional<std::string> NameOf(AttrEntryShowType kind);

    std::unique_ptr<engine::Component> Clone() const override;
    void OnEnable() override;

    AttrEntryShowType attrType = AttrEntryShowType::none;
};
