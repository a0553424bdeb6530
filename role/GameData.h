#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/services/Random.h"
#include "role/AttrEntryShowType.h"
#include "role/ITextFormatorProvider.h"
#include "role/RoleAttributes.h"
#include "role/RoleAvatar.h"
#include "script/GameVarContext.h"
#include "script/IVarValueEscaper.h"

namespace config::export_::excel {
class EventTmpl;
class RoleSpiritRoot;
class RoleState;
class TriggerTmpl;
}  // namespace config::export_::excel

class IGameMain;

// The role and everything the game keeps about the current life: names, sex, age, realm,
// spirit root, experience, life span, the merit total and the count of lives (both persisted in
// the engine's settings store under "merits" and "loop"), the attribute points and talents, the
// head picture and the script variables. One instance serves the whole run; a new role reuses
// it. Every value is reachable by its AttrEntryShowType kind, and placeholder keys in texts
// resolve against it. Refusals are messages or false; nothing here throws for game-rule input.
class GameData : public ITextFormatorProvider, public IVarValueEscaper {
public:
    using EventTmpl = config::export_::excel::EventTmpl;
    using RoleSpiritRoot = config::export_::excel::RoleSpiritRoot;
    using RoleState = config::export_::excel::RoleState;
    using TriggerTmpl = config::export_::excel::TriggerTmpl;
    using TalentRow = RoleAttributes::TalentRow;

    // The highest merit total.
    static constexpr int32_t kMaxMerits = 99999;

    // Display text of each sex value: random, male, female.
    static constexpr std::array<std::string_view, 3> kSexStrs{"随机", "男", "女"};

    // The single instance, made on first use (reading the persisted merits and loop count).
    static GameData& Instance();
    // Replaces the instance by a freshly made one (tests start each case from a new role model;
    // references to the old instance become invalid).
    static void ResetInstance();

    GameData();
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    // ---- Role creation ----

    // Creates a new role; absent on success, else the refusal message (nothing changed).
    std::optional<std::string> InitRoleData(std::string_view surname, std::string_view shortname,
                                            int32_t roleSex, const std::vector<TalentRow>& ts);
    // The longest surname and given name, in UTF-16 units (NameLength).
    static constexpr std::size_t kMaxSurnameLength = 2;
    static constexpr std::size_t kMaxShortnameLength = 5;
    // The length of a name as the limits count it: UTF-16 units (a character outside the basic
    // plane counts as two).
    static std::size_t NameLength(std::string_view text);
    // The refusal of a surname (empty or only white space, or more than 2 characters) / a given
    // name (the same, or more than 5), as InitRoleData gives it; absent when the name can be
    // used.
    static std::optional<std::string> CheckSurname(std::string_view surname);
    static std::optional<std::string> CheckShortname(std::string_view shortname);

    // ---- Values by kind ----

    // The number of a kind; -1 for kinds without a number (10, 108, 202, ...).
    int32_t GetAttrValue(AttrEntryShowType kind) const;
    int32_t GetAttrValue(int32_t kind) const { return GetAttrValue(static_cast<AttrEntryShowType>(kind)); }
    // Assigns a kind's value plainly (role values) or its reward points; always true.
    bool SetAttrValue(AttrEntryShowType kind, int32_t value);
    bool SetAttrValue(int32_t kind, int32_t value)
    {
        return SetAttrValue(static_cast<AttrEntryShowType>(kind), value);
    }
    // Adds to a kind's value through its rule (merits, age, life span and realm have their own);
    // always true.
    bool AddAttrValue(AttrEntryShowType kind, int32_t value);
    bool AddAttrValue(int32_t kind, int32_t value)
    {
        return AddAttrValue(static_cast<AttrEntryShowType>(kind), value);
    }
    // The display text of a kind; absent for the realm or spirit root without a table row.
    std::optional<std::string> GetAttrText(AttrEntryShowType kind) const;
    std::optional<std::string> GetAttrText(int32_t kind) const
    {
        return GetAttrText(static_cast<AttrEntryShowType>(kind));
    }
    // Appends the display text of a kind to `out`; false (nothing appended) when it is absent.
    bool AppendAttrText(AttrEntryShowType kind, std::string& out) const;

    // ---- Life progression ----

    // The row of the current realm / spirit root, or null.
    const RoleState* GetRealm() const;
    const RoleSpiritRoot* GetSpiritRoot() const;
    // One year passes: the age grows by one (possibly ending the life) and the year's
    // experience is added.
    void AddAge();
    // Experience gained per year from the spirit root and the experience bonus.
    int32_t GetExp_AgeAdd() const;
    // Experience needed for the next breakthrough attempt (0 without a realm row).
    int32_t GetMaxLevelUpExp() const;
    // The breakthrough probability shown to the player, in ten-thousandths.
    int32_t GetBreachProbability() const;
    // The year's breakthrough attempt; `main` receives its message and result. True on success.
    bool TryBreakRealm(IGameMain& main);
    // Add `v` with clamping to 0..1,000,000; may end the life (by ageing / by a cut life span).
    void ChangeAge(int32_t v);
    void ChangeLife(int32_t v);
    // Adds `v` realm steps, clamped to 0..1000.
    void ChangeRealm(int32_t v);
    // The role has died.
    bool IsLifeEnd() const { return isLifeEnd; }
    // The dying step is running.
    bool IsDying() const { return isDying; }
    // The life told of breakthroughs, dying and death (the one being played); null when none is.
    void SetGameMain(IGameMain* main) { gameMain = main; }
    IGameMain* GetGameMain() const { return gameMain; }

    // ---- Merits and lives ----

    int32_t GetMerits() const { return merits; }
    int32_t GetCurrentLoopMerits() const { return currentLoopMerits; }
    // Adds `v` (may be negative) when the total stays within 0..99,999, persisting it.
    bool AddMerits(int32_t v);
    // Spends `v` merits when enough are held, persisting the new total.
    bool ReduceMerits(int32_t v);
    // Counts one more life, persisting it.
    bool AddLoop();
    // Puts the merit total (held to 0..99,999) and the life count at these values, persisting
    // them (the simulator's workers start each life where the life before it ended).
    void SetProgress(int32_t meritTotal, int32_t lifeCount);

    // ---- What a life does with the merit total ----

    // One change offered to the merit total: a gain or a loss (AddMerits) or a price paid
    // (ReduceMerits), and whether the rules took it.
    struct MeritChange {
        int32_t amount = 0;
        bool spent = false;
        bool accepted = false;
    };
    // The changes offered to the merit total in order, and whether the rules read the total
    // itself (a condition, a text, a set reward, a price checked) or this life's earnings. A
    // life that read neither plays alike from any total, and replaying its changes gives what
    // it ends with; one that read only its earnings plays alike from any total that takes and
    // refuses the same changes.
    struct MeritJournal {
        std::vector<MeritChange> changes;
        bool totalRead = false;
        bool earningsRead = false;
        // Called once, just before the life first reads the total or its earnings: until then
        // the life has played alike from any total, so it may be moved to the total it really
        // starts from here (MoveLifeStart).
        std::function<void()> beforeFirstRead;
    };
    // Keeps the journal in `journal` from now on (null: none).
    void KeepMeritJournal(MeritJournal* journal) { meritJournal = journal; }
    // Applies one change to a total and a life's earnings by the rules of AddMerits and
    // ReduceMerits; false, nothing changed, when the rules refuse it.
    static bool ApplyMeritChange(int32_t& total, int32_t& loopMerits, MeritChange change);
    // Moves the journaled life to begin from the total `start`: the total and the life's earnings
    // become what the journal's changes give from there, and each change is marked taken or
    // refused as the rules decide from there.
    void MoveLifeStart(int32_t start);

    // ---- Placeholder keys ----

    // (HasKeyPrefix, EscapeValue and the EscapeResult kinds come with the escaper.)
    // Resolves key `v` against this role, appending a present value to `out`.
    EscapeResult AppendEscapedValue(std::string_view v, std::string& out) override;
    EscapeResult AppendVarValue(std::string_view key, int32_t nameId, std::string& out) override;
    const GameVar* VarOfKey(int32_t nameId) override { return varContext.GetVar(nameId); }
    // Appends the value of `key` to `sb`; false when the key is not resolved.
    bool AppendValue(std::string_view key, std::string& sb) override;
    // A random name by mode (1 male, 2 female, 3 other sex, 4-6 a relative: the role's surname
    // with a male / female / other-sex given name, 7/8 a male / female given name alone, as a
    // family calls its own child, else either sex). The given name differs from the role's
    // and, once the role is made, from the end of every name the life's variables hold, so the
    // people of a life never share one (unless every name of the table is taken).
    std::string RandomRoleName(int32_t s) const;

    // ---- Event conditions and statements ----

    // All attribute triples (kind, code, value) of the event hold.
    bool MatchAttrCondition(const EventTmpl& tmpl) const;
    // One triple: the kind's value compared with `attrValue` by code 0 (==), 1 (>), 2 (<),
    // 3 (>=), 4 (<=); another code is a configuration error.
    bool MatchAttrCondition(int32_t attrType, int32_t cdtType, int32_t attrValue) const;
    // The event's variable condition holds.
    bool MatchVarCondition(const EventTmpl& tmpl) const;
    // All talent pairs (mode, id) of the event hold.
    bool MatchTalentCondition(const EventTmpl& tmpl) const;
    // The trigger's probability bonus: attribute points times factor over its pairs.
    int32_t GetTriggerProbabilityAdd(const TriggerTmpl& tmpl) const;
    // Runs the event's variable statements; absent on success, else the message.
    std::optional<std::string> SetVarsValue(const EventTmpl& tmpl);
    // The same with the statements already parsed (the event groups parse them when they are built).
    std::optional<std::string> SetVarsValue(const GameVarStatementList& statements);

    // ---- The life's last event ----

    // Notes the text of an event the life showed, as it was shown (with its markup).
    void NoteEventText(std::string_view markup);
    // The text of the last event the life showed, its markup left out (taken out only when
    // asked: the life notes every event it shows); empty before the first.
    std::string LastEventText() const;

    // The role's script variables.
    GameVarContext& GetVarContext() { return varContext; }
    const GameVarContext& GetVarContext() const { return varContext; }

    // ---- The role ----

    std::optional<std::string> surname;
    std::optional<std::string> shortname;
    std::optional<std::string> name;
    int32_t sex = 0;
    int32_t age = 0;
    int32_t realm = 0;
    int32_t root = 0;
    RoleAttributes roleAttr;
    RoleAvatar roleAvatar;

private:
    // Marks the journal when `kind` is the merit total or this life's earnings.
    void NoteMeritsRead(AttrEntryShowType kind) const;
    // Resets what the previous role left (not the merits, loop count, death flags or avatar).
    void Clear();
    // The weighted spirit root draw from fortune and constitution.
    static int32_t RandomSpiritRoot(const RoleAttributes& roleAttr);
    // The dying step: tells the life being played, and the role dies when its age reached its span.
    void OnDying(bool isExcessDying);
    static std::unique_ptr<GameData>& InstanceSlot();
    // Appends the written content of `var` (null: the key is unresolved).
    static EscapeResult AppendVarText(const GameVar* var, std::string& out);
    // A given name of this sex (0 either) that no one of the life bears yet, when one is left.
    std::string DrawGivenName(int32_t s) const;
    // Puts into `endings` the last `length` bytes of every name a variable of the life holds
    // (texts and list elements), so that a given name of that length is taken when it is one.
    void CollectNameEndings(size_t length, std::unordered_set<std::string_view>& endings) const;

    // Progression and the player's totals.
    int32_t merits = 0;
    int32_t currentLoopMerits = 0;
    int32_t exp = 0;
    int32_t life = 0;
    int32_t loop = 0;
    bool isLifeEnd = false;
    bool isDying = false;
    // The variables hold this role's people (false while a role is made: they hold the last life's).
    bool peopleOfThisLife = false;

    GameVarContext varContext{this};
    // The last event's text as it was shown, markup and all.
    std::string lastEventMarkup;
    engine::Random random{std::string("role")};
    IGameMain* gameMain = nullptr;
    // Where what a life does with the merit total is written down; null: nowhere.
    MeritJournal* meritJournal = nullptr;
};
