#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "role/RoleAttributes.h"

class GameCreateRole;

namespace engine {
class ComponentRegistry;
class Text;
class Toggle;
}  // namespace engine

// One talent slot of the role creation screen: the talent's name and cost, and the toggle on
// its object that selects it. Turning the toggle on asks the screen to add the talent; a
// refusal turns it back off and shows why. Beside the name and the cost it may show the
// talent's description. A slot without a talent shows nothing and cannot be
// selected.
class CreateRoleTalentItem : public engine::Component {
public:
    using TalentRow = RoleAttributes::TalentRow;

    // Registers the type "CreateRoleTalentItem" with its layout settings "talentName",
    // "talentNeedMerits" and "talentDescribe" (objects with a label).
    static void Register(engine::ComponentRegistry& registry);

    CreateRoleTalentItem() = default;
    // A copy has the talent; Instantiate then gives it the (remapped) labels, and it finds its
    // toggle and screen when it wakes.
    CreateRoleTalentItem(const CreateRoleTalentItem& other);
    std::unique_ptr<engine::Component> Clone() const override;
    void DeclareReferences(engine::ReferenceFields& fields) override;
    // Finds the toggle and the containing screen and listens to the toggle.
    void Awake() override;

    // Shows a talent, or clears the slot when `data` is null.
    void SetData(const TalentRow& data);
    // Sets the toggle on or off (the change is notified as a click's would be).
    void ShowSelect(bool v);
    // Shows the talent as one the merits can pay for (the labels in their own colours) or not
    // (the labels faded to kUnaffordableAlpha of their colours).
    void ShowAffordable(bool affordable);
    // Whether the labels show the talent as affordable.
    bool IsShownAffordable() const { return shownAffordable; }

    static constexpr float kUnaffordableAlpha = 0.4f;

    engine::Text* talentName = nullptr;
    engine::Text* talentNeedMerits = nullptr;
    // The talent's description, so the player knows what it does (may be missing).
    engine::Text* talentDescribe = nullptr;
    engine::Toggle* mToggle = nullptr;
    GameCreateRole* mCreateRolePanel = nullptr;
    TalentRow data;

private:
    // The toggle's listener.
    void OnSelectChanged(bool isSelect);

    // The labels' own colours, taken the first time the item fades.
    std::vector<std::pair<engine::Text*, engine::Color>> ownColors;
    bool shownAffordable = true;
};
