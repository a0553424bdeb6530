#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/IKeyHandler.h"
#include "role/RoleAttributes.h"
#include "screens/GameScreen.h"

class CreateRoleTalentItem;

namespace engine {
class ComponentRegistry;
class InputField;
class Text;
class ToggleGroup;
}  // namespace engine

// The role creation screen, where every life begins: a surname and a given name (typed, or a
// random pair), the sex (random, male or female: the first three toggles of one parent, in that
// order) and up to five talents from a fresh offer, paid for with the merits of earlier lives.
// The next button creates the role and moves on to attribute allocation; a refusal shows as a
// tip and leaves the player here.
class GameCreateRole : public GameScreen, public engine::IKeyHandler {
public:
    using TalentRow = RoleAttributes::TalentRow;

    // At most this many talents may be chosen.
    static constexpr std::size_t kMaxSelectedTalents = 5;

    // Registers the type "GameCreateRole" with its layout settings "surnameInput", "nameInput"
    // (objects with an input field), "sexSelect" (an object with a toggle group) and
    // "meritsInfo" (an object with a label).
    static void Register(engine::ComponentRegistry& registry);

    GameCreateRole() = default;
    // A copy has no settings of its own; Instantiate then gives it the (remapped) widgets. The
    // offer and the selection belong to the original.
    GameCreateRole(const GameCreateRole& other);
    std::unique_ptr<engine::Component> Clone() const override;
    void DeclareReferences(engine::ReferenceFields& fields) override;

    // Makes the screen visible with a fresh offer, cost 0 and empty name fields (the sex
    // toggles keep their state).
    void Show() override;
    // The random-name button: a surname and a given name for the chosen sex.
    void OnRandomNameClicked();
    // The next button: creates the role and moves on, or shows why not.
    void OnNextClicked();
    // Engine hook: the name fields show their counts as the player types.
    void Awake() override;
    // Escape goes back to the start screen.
    bool TakesKey(engine::KeyCode key) const override;
    void OnKeyPressed(engine::KeyCode key) override;
    // The way back from allocation: the merits paid and the life counted for the role made
    // last are given back (nothing when no role was made since the screen showed).
    void TakeBackCreation();
    // Adds a talent to the selection; absent when accepted, else the refusal.
    std::optional<std::string> OnAddSelectTalent(const TalentRow& data);
    // Removes a talent from the selection (nothing when it is not selected).
    void OnRemoveSelectTalent(const TalentRow& data);
    // Shows a refusal as a tip.
    void ShowTip(const std::string& text);

    // ---- Widgets (set by the layout; any may be missing)
    engine::InputField* surnameInput = nullptr;
    engine::InputField* nameInput = nullptr;
    engine::ToggleGroup* sexSelect = nullptr;
    engine::Text* meritsInfo = nullptr;
    // The counts shown by a name field past its length ("3/2"), hidden while it fits.
    engine::Text* surnameCount = nullptr;
    engine::Text* nameCount = nullptr;

    // ---- The offer and the selection
    // Every talent item below the screen, inactive ones included, looked up at the first offer.
    std::vector<CreateRoleTalentItem*> talentItems;
    // The current offer; entry i belongs to item i (null when the table ran short).
    std::vector<TalentRow> talentData;
    // The talents chosen, in the order chosen.
    std::vector<TalentRow> selectedTalent;

private:
    // The sex code: the position among its siblings of the first toggle of the group that is
    // on; 0 (random) without a group or with every toggle off.
    int GetSelectSex() const;
    // A new offer on the items, the selection emptied.
    void InitTalentItems();
    // The merits the selection costs.
    int64_t GetSelectedTalentNeedMerits() const;
    // "cost/merits held".
    void RefreshMeritsInfo();
    // Shows a name's count on `count` while the name is longer than `limit`, hides it otherwise.
    static void RefreshNameCount(engine::Text* count, const std::string& name, std::size_t limit);
    // The refusal of a name holding a character the font cannot draw (it would show as an empty
    // box), naming the character; absent when the font draws every one.
    static std::optional<std::string> UndrawableRefusal(const std::string& name);
    // Shows that refusal as a tip while the player types.
    void TipUndrawable(const std::string& name);

    bool talentItemsFound = false;
    // The merits and the life count before the last role was made here, until it is taken back
    // or the screen shows again.
    std::optional<std::pair<int32_t, int32_t>> progressBefore;
};
