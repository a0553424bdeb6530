#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "role/AttrEntryShowType.h"

namespace engine {
class ComponentRegistry;
class Text;
}  // namespace engine

// One value of the main screen's attribute panel: its label shows the role's text for one
// kind (an attribute's points, "17岁", the realm's name, ...). It refreshes itself when it
// becomes enabled and whenever the main screen refreshes the panel.
class GameMainAttributeEntry : public engine::Component {
public:
    // Registers the type "GameMainAttributeEntry" with its layout settings "attrType" (a kind
    // number) and "mText" (an object with a label; the entry's own object when not set).
    static void Register(engine::ComponentRegistry& registry);

    std::unique_ptr<engine::Component> Clone() const override;
    void DeclareReferences(engine::ReferenceFields& fields) override;
    void OnEnable() override;

    // The label shows the role's current text for the kind.
    void Refresh();

    AttrEntryShowType attrType = AttrEntryShowType::none;
    engine::Text* mText = nullptr;
};
