#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "role/AttrEntryShowType.h"

class GameInitAttribute;

namespace engine {
class ComponentRegistry;
class Text;
}  // namespace engine

// One row of the attribute allocation screen: the points the player placed on one attribute
// next to the bonus of the chosen talents ("3+0", "3-2", "0+4"), with the actions of its plus
// and minus buttons.
class GameInitAttributeEntry : public engine::Component {
public:
    // Registers the type "GameInitAttributeEntry" with its layout settings "attrType" (a kind
    // number) and "mText" (an object with a label).
    static void Register(engine::ComponentRegistry& registry);

    GameInitAttributeEntry() = default;
    // A copy has the attribute kind; Instantiate then gives it the (remapped) label. The screen
    // found belongs to the original.
    GameInitAttributeEntry(const GameInitAttributeEntry& other);
    std::unique_ptr<engine::Component> Clone() const override;
    void DeclareReferences(engine::ReferenceFields& fields) override;

    // Redraws the row's label.
    void Refresh();
    // The plus button: places one point (nothing is redrawn when refused).
    void OnAddAttrPoint();
    // The minus button: takes one point back (nothing is redrawn when refused).
    void OnReduceAttrPoint();

    AttrEntryShowType attrType = AttrEntryShowType::none;
    engine::Text* mText = nullptr;

private:
    // Redraws the containing screen, looked up among the row's ancestors the first time.
    void RefreshPanel();

    GameInitAttribute* mPanel = nullptr;
};
