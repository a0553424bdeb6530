/*
 * Carries a player from a fresh talent offer to a role made in GameData. Show draws the offer and
 * empties the selection; choices then arrive through OnAddSelectTalent and OnRemoveSelectTalent,
 * which redraw the budget through RefreshMeritsInfo. OnNextClicked checks price and names, creates
 * the role, charges the merits and only then keeps the earlier progress, so TakeBackCreation can
 * undo exactly one successful creation. Refusals go through ShowTip, and the missing-widget checks
 * let the screen work with an incomplete layout.
 */
#include "screens/GameCreateRole.h"

#include <algorithm>

#include "config/tables/ConfigDataTools.h"
#include "config/tables/RoleTalent.h"
#include "core/CompositeFormat.h"
#include "core/Utf16.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/services/SettingsStore.h"
#include "engine/text/Font.h"
#include "engine/text/Utf8.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "role/GameData.h"
#include "role/RoleTalentSelectHelper.h"
#include "screens/CreateRoleTalentItem.h"
#include "screens/IGameApp.h"

namespace {

constexpr const char* kRepeated = "选择重复!";
constexpr const char* kTooMany = "最多可以选取5条天赋";
constexpr const char* kNotEnoughMerits = "功德点数不足,无法开启所选天赋!";
// {0} receives the one character refused, not the whole name.
constexpr const char* kUndrawable = "无法显示「{0}」，请换一个字";

}  // namespace

void GameCreateRole::Register(engine::ComponentRegistry& registry)
{
    registry.Register<GameCreateRole>("GameCreateRole");
    registry.RegisterMethod<GameCreateRole>("GameCreateRole", "OnRandomNameClicked",
                                            &GameCreateRole::OnRandomNameClicked);
    registry.RegisterMethod<GameCreateRole>("GameCreateRole", "OnNextClicked",
                                            &GameCreateRole::OnNextClicked);
}

// Only the base is copied, so talentItemsFound starts false and the copy searches its own children
// instead of driving the original's items.
GameCreateRole::GameCreateRole(const GameCreateRole& other) : GameScreen(other) {}

std::unique_ptr<engine::Component> GameCreateRole::Clone() const
{
    return std::make_unique<GameCreateRole>(*this);
}

void GameCreateRole::DeclareReferences(engine::ReferenceFields& fields)
{
    fields.Field("surnameInput", &GameCreateRole::surnameInput);
    fields.Field("nameInput", &GameCreateRole::nameInput);
    fields.Field("sexSelect", &GameCreateRole::sexSelect);
    fields.Field("meritsInfo", &GameCreateRole::meritsInfo);
    fields.Field("surnameCount", &GameCreateRole::surnameCount);
    fields.Field("nameCount", &GameCreateRole::nameCount);
}

void GameCreateRole::Awake()
{
    GameScreen::Awake();
    if (surnameInput != nullptr) {
        surnameInput->onValueChanged.AddListener([this](const std::string& text) {
            RefreshNameCount(surnameCount, text, GameData::kMaxSurnameLength);
            TipUndrawable(text);
        });
    }
    if (nameInput != nullptr) {
        nameInput->onValueChanged.AddListener([this](const std::string& text) {
            RefreshNameCount(nameCount, text, GameData::kMaxShortnameLength);
            TipUndrawable(text);
        });
    }
}

void GameCreateRole::RefreshNameCount(engine::Text* count, const std::string& name, std::size_t limit)
{
    if (count == nullptr) {
        return;
    }
    const std::size_t length = GameData::NameLength(name);
    // With a limit of 2, a name of 3 shows "3/2"; a name of 2 only hides the label, whose old text
    // stays unseen until the next excess rewrites it.
    if (length > limit) {
        count->SetText(std::to_string(length) + "/" + std::to_string(limit));
    }
    count->GetGameObject().SetActive(length > limit);
}

std::optional<std::string> GameCreateRole::UndrawableRefusal(const std::string& name)
{
    const std::shared_ptr<const engine::Font> font = engine::Font::Default();
    // Next moves `at` past one character, so the bytes from start to at are that character: a
    // three-byte one at the beginning gives start 0, at 3 and substr(0, 3). The first undrawable
    // character ends the search. Without a default font the loop does not run and no name is
    // refused.
    for (std::size_t at = 0; font != nullptr && at < name.size();) {
        const std::size_t start = at;
        const char32_t codePoint = engine::Utf8::Next(name, at);
        if (!font->CanDraw(codePoint)) {
            return kiln::CoreModule::CompositeFormat::Format(kUndrawable, name.substr(start, at - start));
        }
    }
    return std::nullopt;
}

void GameCreateRole::TipUndrawable(const std::string& name)
{
    if (const std::optional<std::string> refusal = UndrawableRefusal(name)) {
        ShowTip(*refusal);
    }
}

void GameCreateRole::Show()
{
    // A new showing ends the chance to refund the last role. TakeBackCreation therefore has to run
    // before this screen is shown again.
    progressBefore.reset();
    GameScreen::Show();
    // The offer must be on the items and the selection empty before the merits are drawn, or the
    // cost and the affordable marks would be those of the last visit.
    InitTalentItems();
    RefreshMeritsInfo();
    for (engine::InputField* input : {surnameInput, nameInput}) {
        if (input != nullptr) {
            input->SetText("");
        }
    }
}

void GameCreateRole::OnRandomNameClicked()
{
    const int sex = GetSelectSex();
    const std::string currentSurname = surnameInput != nullptr ? surnameInput->GetText() : std::string();
    const std::string currentName = nameInput != nullptr ? nameInput->GetText() : std::string();
    std::string surname = config::export_::excel::ConfigDataTools::RandomSurname();
    std::string name = config::export_::excel::ConfigDataTools::RandomShortName(sex);
    // If either half is blank, both fields keep what they hold, so a press never fills in half a
    // name.
    if (kiln::CoreModule::Utf16::IsBlank(surname) || kiln::CoreModule::Utf16::IsBlank(name)) {
        return;
    }
    // A press that would change nothing draws one more pair. That pair is not compared again, so
    // the same name can still come back.
    if (surname == currentSurname && name == currentName) {
        surname = config::export_::excel::ConfigDataTools::RandomSurname();
        name = config::export_::excel::ConfigDataTools::RandomShortName(sex);
    }
    if (surnameInput != nullptr) {
        surnameInput->SetText(surname);
    }
    if (nameInput != nullptr) {
        nameInput->SetText(name);
    }
}

void GameCreateRole::OnNextClicked()
{
    GameData& gameData = Role();
    const int64_t cost = GetSelectedTalentNeedMerits();
    // The price is checked here and not while choosing, so a selection may cost more than the
    // player holds until this point.
    if (cost > gameData.GetMerits()) {
        ShowTip(kNotEnoughMerits);
        return;
    }
    const int sex = GetSelectSex();
    const std::string surname = surnameInput != nullptr ? surnameInput->GetText() : std::string();
    const std::string name = nameInput != nullptr ? nameInput->GetText() : std::string();
    // Both names are tested before InitRoleData, so a refusal here leaves the role and the merits
    // untouched.
    for (const std::string* text : {&surname, &name}) {
        if (const std::optional<std::string> refusal = UndrawableRefusal(*text)) {
            ShowTip(*refusal);
            return;
        }
    }
    // Read before InitRoleData and ReduceMerits change the progress. With 10 merits, 2 lives and a
    // cost of 4, this keeps {10, 2}, while the player goes on with 6 merits.
    const std::pair<int32_t, int32_t> before{gameData.GetMerits(),
                                             gameData.GetAttrValue(AttrEntryShowType::role_loop)};
    // The new life and the talents' price reach the store in one write.
    const engine::SettingsStore::WriteBatch oneWrite(engine::SettingsStore::Instance());
    // A refusal returns before ReduceMerits and before progressBefore is set, so a failed attempt
    // costs nothing and leaves nothing to take back.
    if (const std::optional<std::string> refusal =
            gameData.InitRoleData(surname, name, sex, selectedTalent)) {
        ShowTip(*refusal);
        return;
    }
    // The cost passed the check against the merits held, which this screen carries as int32_t, so
    // narrowing it does not cut off a large sum.
    gameData.ReduceMerits(static_cast<int32_t>(cost));
    progressBefore = before;
    if (IGameApp* app = App()) {
        app->ShowGameInitAttr();
    }
}

bool GameCreateRole::TakesKey(engine::KeyCode key) const
{
    return key == engine::KeyCode::Escape;
}

// The key is ignored because TakesKey accepts Escape alone. Accepting another key there needs a
// branch here, or it would lead to the start screen too.
void GameCreateRole::OnKeyPressed(engine::KeyCode /*key*/)
{
    if (IGameApp* app = App()) {
        app->ShowGameStart();
    }
}

void GameCreateRole::TakeBackCreation()
{
    // Emptying the value after restoring it makes a second call do nothing, so merits earned or
    // spent later are not overwritten by an old pair.
    if (progressBefore) {
        Role().SetProgress(progressBefore->first, progressBefore->second);
        progressBefore.reset();
    }
}

std::optional<std::string> GameCreateRole::OnAddSelectTalent(const TalentRow& data)
{
    // Repetition is tested before the limit: with five talents chosen, picking one of them again
    // reports the repeat, not the full selection. A fifth talent is accepted because the size is
    // still 4 at the check.
    if (std::find(selectedTalent.begin(), selectedTalent.end(), data) != selectedTalent.end()) {
        return std::string(kRepeated);
    }
    if (selectedTalent.size() >= kMaxSelectedTalents) {
        return std::string(kTooMany);
    }
    selectedTalent.push_back(data);
    RefreshMeritsInfo();
    return std::nullopt;
}

void GameCreateRole::OnRemoveSelectTalent(const TalentRow& data)
{
    const auto found = std::find(selectedTalent.begin(), selectedTalent.end(), data);
    if (found == selectedTalent.end()) {
        return;
    }
    selectedTalent.erase(found);
    // Removing a talent frees its merits, which can make other items of the offer affordable
    // again.
    RefreshMeritsInfo();
}

int GameCreateRole::GetSelectSex() const
{
    if (sexSelect == nullptr) {
        return 0;
    }
    for (const engine::Toggle* toggle : sexSelect->GetToggles()) {
        if (toggle->IsOn()) {
            // The position in the hierarchy is the code itself: the second sibling gives 1, male.
            // Reordering the toggles, or placing another object before them, changes the sex
            // passed to InitRoleData and RandomShortName.
            return toggle->GetGameObject().GetSiblingIndex();
        }
    }
    return 0;
}

void GameCreateRole::InitTalentItems()
{
    // A flag, not an empty list, marks the search as done, so a screen without items is not
    // searched at every showing.
    if (!talentItemsFound) {
        talentItems = GetComponentsInChildren<CreateRoleTalentItem>(true);
        talentItemsFound = true;
    }
    selectedTalent.clear();
    // The loop below reads one entry per item, so talentData must come back with at least as many
    // entries as there are items, null ones included.
    RoleTalentSelectHelper::SelectTalentData(static_cast<int>(talentItems.size()), talentData);
    for (std::size_t i = 0; i < talentItems.size(); ++i) {
        talentItems[i]->SetData(talentData[i]);
        // The marks are cleared along with selectedTalent; otherwise an item could look chosen
        // while costing nothing.
        talentItems[i]->ShowSelect(false);
    }
}

int64_t GameCreateRole::GetSelectedTalentNeedMerits() const
{
    // Summed wide: five costs of any size cannot overflow.
    int64_t cost = 0;
    for (const TalentRow& talent : selectedTalent) {
        // A null entry, from an offer that ran short, adds no cost.
        if (talent != nullptr) {
            cost += talent->costMerit;
        }
    }
    return cost;
}

void GameCreateRole::RefreshMeritsInfo()
{
    // What is left to pay with: a talent not chosen and dearer than that shows as unaffordable.
    const int64_t left = static_cast<int64_t>(Role().GetMerits()) - GetSelectedTalentNeedMerits();
    // With 10 merits and a chosen talent of 4, left is 6: an unchosen talent of 6 stays affordable
    // and one of 7 does not. Chosen talents stay marked affordable even when left is negative, and
    // so do empty items. The label then reads "4/10".
    for (CreateRoleTalentItem* item : talentItems) {
        const TalentRow& shown = item->data;
        const bool chosen =
            std::find(selectedTalent.begin(), selectedTalent.end(), shown) != selectedTalent.end();
        item->ShowAffordable(shown == nullptr || chosen || shown->costMerit <= left);
    }
    if (meritsInfo == nullptr) {
        return;
    }
    meritsInfo->SetText(kiln::CoreModule::CompositeFormat::Format("{0}/{1}", GetSelectedTalentNeedMerits(),
                                                                  Role().GetMerits()));
}

void GameCreateRole::ShowTip(const std::string& text)
{
    if (IGameApp* app = App()) {
        app->ShowTip(text);
    }
}
