/*
 * Runs the life being played and keeps the merits and the life count that outlast it. InitRoleData
 * checks the names, clears the old life and rolls the new one; AddAge and TryBreakRealm then carry
 * it on, and a change of age or life span can end it through OnDying, which calls back into
 * gameMain. Screens, event conditions and placeholder keys reach the values by kind through the
 * same few switches. Merit gains and spendings share one rule in ApplyMeritChange, so a journalled
 * life can be replayed from another starting total.
 */
#include "role/GameData.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "config/StringConfig.h"
#include "config/tables/ConfigDataTools.h"
#include "config/tables/EventTmpl.h"
#include "config/tables/RoleSpiritRoot.h"
#include "config/tables/RoleState.h"
#include "config/tables/TriggerTmpl.h"
#include "core/CompositeFormat.h"
#include "core/Utf16.h"
#include "engine/services/Log.h"
#include "engine/services/SettingsStore.h"
#include "engine/text/RichTextMarkup.h"
#include "role/IGameMain.h"
#include "role/LifeSave.h"
#include "role/PlayerRecords.h"
#include "role/TableRows.h"
#include "role/WeightedDraw.h"
#include "script/GameVarStatementParser.h"
#include "script/IntegerText.h"
#include "script/WrappingInt.h"

using config::export_::excel::ConfigDataTools;
using kiln::CoreModule::CompositeFormat;

namespace {

// The constructor finds the player's progress under these two names and takes 0 when a name is
// missing, so renaming one would lose the progress.
constexpr char kMeritsKey[] = "merits";
constexpr char kLoopKey[] = "loop";
// The upper limit of both the age and the life span when they are changed by an amount.
constexpr int32_t kMaxAge = 1000000;
constexpr int32_t kMaxRealm = 1000;
// The base life span when the realm table has no row for realm 0.
constexpr int32_t kDefaultLife = 60;

// `value + v` held within lo..hi (computed without overflow).
int32_t ClampedAdd(int32_t value, int32_t v, int32_t lo, int32_t hi)
{
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(value) + v, lo, hi));
}

// A single-precision result truncated toward zero into the 32-bit range.
int32_t TruncateToInt(float value)
{
    // The test is negated so that a value that is not a number, for which every comparison is
    // false, also ends here and never reaches the cast.
    if (!(value > static_cast<float>(std::numeric_limits<int32_t>::min()))) {
        return std::numeric_limits<int32_t>::min();
    }
    // As a float the limit rounds up to 2147483648, so everything that passes this test fits the
    // cast.
    if (value >= static_cast<float>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

// The sex of the other kind: female for a male role, male for a female role, else either (0).
int32_t OtherSex(int32_t sex)
{
    return sex == 1 ? 2 : (sex == 2 ? 1 : 0);
}

}  // namespace

// ---- The instance ----

std::unique_ptr<GameData>& GameData::InstanceSlot()
{
    static std::unique_ptr<GameData> instance;
    return instance;
}

GameData& GameData::Instance()
{
    std::unique_ptr<GameData>& slot = InstanceSlot();
    if (!slot) {
        slot = std::make_unique<GameData>();
    }
    return *slot;
}

void GameData::ResetInstance()
{
    // The new instance is built, and reads the settings store, before the old one is destroyed.
    // References obtained from Instance before this call are no longer valid after it.
    InstanceSlot() = std::make_unique<GameData>();
}

GameData::GameData()
{
    engine::SettingsStore& store = engine::SettingsStore::Instance();
    const int32_t stored = store.GetInt(kMeritsKey, 0);
    // A total the rules can never reach (an edited or damaged store) would refuse every talent
    // and every gain; it is held to the range, and the next gain writes the mended total.
    merits = std::clamp<int32_t>(stored, 0, kMaxMerits);
    if (merits != stored) {
        engine::Log::Warning(
            CompositeFormat::Format("settings store {0}: merits {1} outside 0..{2}; read as {3}",
                                    store.Path(), stored, kMaxMerits, merits));
    }
    loop = store.GetInt(kLoopKey, 0);
}

// ---- Role creation ----

std::optional<std::string> GameData::InitRoleData(std::string_view surnameText,
                                                  std::string_view shortnameText, int32_t roleSex,
                                                  const std::vector<TalentRow>& ts)
{
    // Both names are checked before anything is changed, so a refusal leaves the current life as
    // it was.
    if (std::optional<std::string> refusal = CheckSurname(surnameText)) {
        return refusal;
    }
    if (std::optional<std::string> refusal = CheckShortname(shortnameText)) {
        return refusal;
    }
    std::vector<int32_t> talentIds;
    for (const TalentRow& talent : ts) {
        if (talent) {
            talentIds.push_back(talent->id);
        }
    }
    // The save hears of the role before the first draw from random, and with the sex as it was
    // asked for, which is still 0 when it is about to be drawn.
    LifeSave::Instance().OnRoleCreating(surnameText, shortnameText, roleSex, talentIds);
    // This drops the old surname and shortname, so the two text parameters must not be views into
    // them.
    Clear();
    surname = std::string(surnameText);
    shortname = std::string(shortnameText);
    name = *surname + *shortname;
    // A sex of 0 asks for a drawn one: 1 when the draw is below 50, otherwise 2.
    sex = roleSex == 0 ? (random.Next(0, 100) < 50 ? 1 : 2) : roleSex;
    roleAttr.Init(ts);
    // The avatar depends on an attribute and on the sex, so it has to follow both roleAttr.Init
    // and the draw of the sex.
    roleAvatar.Init(roleAttr.GetAttrValue(static_cast<int32_t>(AttrEntryShowType::attr_yanzhi)), sex);
    isLifeEnd = false;
    isDying = false;
    age = 1;
    realm = 0;
    const RoleState* firstRealm = TableRows::FindRealm(0);
    const int32_t baseLife = firstRealm != nullptr ? firstRealm->life : kDefaultLife;
    // The life span is the base, a draw and the talents' share. Without a row for realm 0, a draw
    // of 7 and a talent value of 5 give 60 + 7 + 5 = 72.
    life = WrappingInt::Add(WrappingInt::Add(baseLife, random.Next(0, 20)),
                            roleAttr.GetTalentAttrValue(static_cast<int32_t>(AttrEntryShowType::role_life)));
    root = RandomSpiritRoot(roleAttr);
    currentLoopMerits = 0;
    AddLoop();
    varContext.LoadVarTmpls();
    varContext.ClearValue();
    // From here on the variables belong to this life, so DrawGivenName starts to treat the names
    // in them as taken.
    peopleOfThisLife = true;
    return std::nullopt;
}

std::size_t GameData::NameLength(std::string_view text)
{
    // The length is counted in UTF-16 units: a character of the basic plane counts 1, a rarer one
    // beyond it counts 2 and uses up two places of the limit.
    return kiln::CoreModule::Utf16::FromUtf8(text).size();
}

std::optional<std::string> GameData::CheckSurname(std::string_view surnameText)
{
    if (kiln::CoreModule::Utf16::IsBlank(surnameText)) {
        return std::string("请输入[姓]!");
    }
    if (NameLength(surnameText) > kMaxSurnameLength) {
        return std::string("[姓]最多2个文字!");
    }
    return std::nullopt;
}

std::optional<std::string> GameData::CheckShortname(std::string_view shortnameText)
{
    if (kiln::CoreModule::Utf16::IsBlank(shortnameText)) {
        return std::string("请输入[名字]!");
    }
    if (NameLength(shortnameText) > kMaxShortnameLength) {
        return std::string("[名字]最多5个文字!");
    }
    return std::nullopt;
}

// Empties what belongs to a single life. The merits and the life count stay because they outlast
// it, and isLifeEnd and isDying are left for InitRoleData to reset.
void GameData::Clear()
{
    peopleOfThisLife = false;
    surname.reset();
    shortname.reset();
    name.reset();
    sex = 0;
    age = 0;
    realm = 0;
    root = 0;
    currentLoopMerits = 0;
    exp = 0;
    life = 0;
    roleAttr.Clear();
    varContext.ClearValue();
    lastEventMarkup.clear();
}

int32_t GameData::RandomSpiritRoot(const RoleAttributes& roleAttr)
{
    const int64_t fortune = roleAttr.GetAttrValue(static_cast<int32_t>(AttrEntryShowType::attr_qiyun));
    const int64_t constitution = roleAttr.GetAttrValue(static_cast<int32_t>(AttrEntryShowType::attr_tizhi));
    // The weight of a row grows with two attributes: basePro 100, destinyPro 10 and physicalPro 5
    // with fortune 6 and constitution 4 give 100 + 60 + 20 = 180. The lower limit of 1 keeps every
    // row possible, even when its factors are negative.
    const auto weightOf = [&](const RoleSpiritRoot& row) {
        const int64_t weight = row.basePro + row.destinyPro * fortune + row.physicalPro * constitution;
        return std::clamp<int64_t>(weight, 1, std::numeric_limits<int32_t>::max());
    };
    int64_t total = 0;
    TableRows::ForEachSpiritRoot([&](const RoleSpiritRoot& row) { total += weightOf(row); });
    // The draw uses a generator of its own and so takes nothing from the random member.
    engine::Random draw;
    int64_t r = WeightedDraw::DrawBelow(draw, total);
    int32_t chosen = 0;
    bool found = false;
    // Walks the rows in the same order as the sum above and takes each weight off r until r falls
    // inside one. With weights 30, 50 and 20 and r = 45, the first row leaves 15, which is below
    // 50, so the second row is chosen. The walk cannot be stopped early, hence the found flag.
    TableRows::ForEachSpiritRoot([&](const RoleSpiritRoot& row) {
        if (found) {
            return;
        }
        const int64_t weight = weightOf(row);
        if (r < weight) {
            chosen = row.id;
            found = true;
        }
        r -= weight;
    });
    return chosen;
}

// ---- Values by kind ----

void GameData::NoteMeritsRead(AttrEntryShowType kind) const
{
    if (meritJournal == nullptr) {
        return;
    }
    const bool meritsKind =
        kind == AttrEntryShowType::role_merits || kind == AttrEntryShowType::role_loop_merits;
    // The callback runs once, ahead of the first read of either merit value. The caller picks up
    // the value only afterwards, so it sees whatever the callback did to the merits. The flags are
    // still unset while it runs, so the callback itself must not read merits by kind, or it would
    // be called again.
    if (meritsKind && !meritJournal->totalRead && !meritJournal->earningsRead &&
        meritJournal->beforeFirstRead) {
        meritJournal->beforeFirstRead();
    }
    meritJournal->totalRead = meritJournal->totalRead || kind == AttrEntryShowType::role_merits;
    meritJournal->earningsRead = meritJournal->earningsRead || kind == AttrEntryShowType::role_loop_merits;
}

int32_t GameData::GetAttrValue(AttrEntryShowType kind) const
{
    NoteMeritsRead(kind);
    switch (kind) {
        case AttrEntryShowType::role_merits:
            return merits;
        case AttrEntryShowType::role_exp:
            return exp;
        case AttrEntryShowType::role_age:
            return age;
        case AttrEntryShowType::role_realm:
            return realm;
        case AttrEntryShowType::role_root:
            return root;
        case AttrEntryShowType::role_life:
            return life;
        case AttrEntryShowType::role_break_prob:
            return GetBreachProbability();
        case AttrEntryShowType::role_exp_age_add:
            return GetExp_AgeAdd();
        case AttrEntryShowType::role_loop:
            return loop;
        case AttrEntryShowType::role_loop_merits:
            return currentLoopMerits;
        case AttrEntryShowType::role_sex:
            return sex;
        case AttrEntryShowType::role_last_point:
            return roleAttr.lastPointCount;
        default:
            break;
    }
    const int32_t number = static_cast<int32_t>(kind);
    // Numbers up to 9, the nameless kind 5 among them, are attribute points. Any other number
    // without a case above, such as role_name or role_exp_info, has no integer value and answers
    // -1.
    return number <= 9 ? roleAttr.GetAttrValue(number) : -1;
}

// Assigns the value as it is. Unlike AddAttrValue it neither clamps the age, life span or realm
// nor looks whether the role has to die.
bool GameData::SetAttrValue(AttrEntryShowType kind, int32_t value)
{
    NoteMeritsRead(kind);
    switch (kind) {
        case AttrEntryShowType::role_merits:
            merits = value;
            break;
        case AttrEntryShowType::role_exp:
            exp = value;
            break;
        case AttrEntryShowType::role_age:
            age = value;
            break;
        case AttrEntryShowType::role_realm:
            realm = value;
            break;
        case AttrEntryShowType::role_root:
            root = value;
            break;
        case AttrEntryShowType::role_life:
            life = value;
            break;
        case AttrEntryShowType::role_sex:
            sex = value;
            break;
        case AttrEntryShowType::role_last_point:
            roleAttr.lastPointCount = value;
            break;
        default:
            roleAttr.SetRewardAttPoint(static_cast<int32_t>(kind), value);
            break;
    }
    return true;
}

// Adding to the age or the life span can run the whole dying step, so gameMain may be called back,
// and an error from there may be thrown, before this returns.
bool GameData::AddAttrValue(AttrEntryShowType kind, int32_t value)
{
    switch (kind) {
        case AttrEntryShowType::role_merits:
            AddMerits(value);
            break;
        case AttrEntryShowType::role_exp:
            exp = WrappingInt::Add(exp, value);
            break;
        case AttrEntryShowType::role_age:
            ChangeAge(value);
            break;
        case AttrEntryShowType::role_realm:
            ChangeRealm(value);
            break;
        case AttrEntryShowType::role_root:
            root = WrappingInt::Add(root, value);
            break;
        case AttrEntryShowType::role_life:
            ChangeLife(value);
            break;
        case AttrEntryShowType::role_sex:
            sex = WrappingInt::Add(sex, value);
            break;
        case AttrEntryShowType::role_last_point:
            roleAttr.lastPointCount = WrappingInt::Add(roleAttr.lastPointCount, value);
            break;
        default:
            roleAttr.AddRewardAttPoint(static_cast<int32_t>(kind), value);
            break;
    }
    return true;
}

std::optional<std::string> GameData::GetAttrText(AttrEntryShowType kind) const
{
    std::string text;
    if (!AppendAttrText(kind, text)) {
        return std::nullopt;
    }
    return text;
}

// False means that the role has no such value, for instance no row for its realm or no name yet.
// True does not promise any text: a sex outside kSexStrs, or a number above 9 without a case,
// appends nothing.
bool GameData::AppendAttrText(AttrEntryShowType kind, std::string& out) const
{
    NoteMeritsRead(kind);
    switch (kind) {
        case AttrEntryShowType::role_merits:
            IntegerText::AppendDecimal(out, merits);
            return true;
        case AttrEntryShowType::role_exp:
            IntegerText::AppendDecimal(out, exp);
            return true;
        case AttrEntryShowType::role_age:
            out += CompositeFormat::Format("{0}岁", age);
            return true;
        case AttrEntryShowType::role_realm: {
            const RoleState* row = GetRealm();
            if (row == nullptr) {
                return false;
            }
            return TableRows::AppendText(out, row->stateName);
        }
        case AttrEntryShowType::role_root: {
            const RoleSpiritRoot* row = GetSpiritRoot();
            if (row == nullptr) {
                return false;
            }
            return TableRows::AppendText(out, row->name);
        }
        case AttrEntryShowType::role_life:
            out += CompositeFormat::Format("{0}岁", life);
            return true;
        case AttrEntryShowType::role_break_prob:
            // The chance is kept in ten-thousandths and the division drops the remainder, so 1250
            // is shown as 12%.
            out += CompositeFormat::Format("{0}%", GetBreachProbability() / 100);
            return true;
        case AttrEntryShowType::role_exp_age_add:
            IntegerText::AppendDecimal(out, GetExp_AgeAdd());
            return true;
        case AttrEntryShowType::role_exp_info:
            out += CompositeFormat::Format("{0}/{1}", exp, GetMaxLevelUpExp());
            return true;
        case AttrEntryShowType::role_loop:
            IntegerText::AppendDecimal(out, loop);
            return true;
        case AttrEntryShowType::role_loop_merits:
            IntegerText::AppendDecimal(out, currentLoopMerits);
            return true;
        case AttrEntryShowType::role_sex:
            if (sex >= 0 && sex < static_cast<int32_t>(kSexStrs.size())) {
                out += kSexStrs[static_cast<size_t>(sex)];
            }
            return true;
        case AttrEntryShowType::role_name:
            if (!name) {
                return false;
            }
            out += *name;
            return true;
        case AttrEntryShowType::role_last_point:
            IntegerText::AppendDecimal(out, roleAttr.lastPointCount);
            return true;
        default:
            break;
    }
    const int32_t number = static_cast<int32_t>(kind);
    if (number <= 9) {
        IntegerText::AppendDecimal(out, roleAttr.GetAttrValue(number));
    }
    return true;
}

// ---- Life progression ----

const GameData::RoleState* GameData::GetRealm() const
{
    return TableRows::FindRealm(realm);
}

const GameData::RoleSpiritRoot* GameData::GetSpiritRoot() const
{
    return TableRows::FindSpiritRoot(root);
}

void GameData::AddAge()
{
    // The yearly achievements read the life as the last year left it.
    if (!isLifeEnd && age >= 1) {
        PlayerRecords::Instance().OnYearPassed(*this);
    }
    // The role may die inside this call; unless that throws, the year's experience is still added
    // afterwards.
    ChangeAge(1);
    if (GetSpiritRoot() != nullptr) {
        const int32_t gain = GetExp_AgeAdd();
        if (gain >= 1) {
            exp = WrappingInt::Add(exp, gain);
        }
    }
}

int32_t GameData::GetExp_AgeAdd() const
{
    const RoleSpiritRoot* row = GetSpiritRoot();
    if (row == nullptr) {
        return 0;
    }
    // The subtraction is done in 64 bits so that a very low attribute value cannot overflow. A
    // value of 105000 leaves 15000, which scales to 1.5, and an expAdd of 10 then yields 15 a
    // year; a value of 90000 or less yields nothing.
    const int64_t bonus = static_cast<int64_t>(roleAttr.GetAttrValue(
                              static_cast<int32_t>(AttrEntryShowType::attr_exp_addition))) -
                          90000;
    if (bonus < 1) {
        return 0;
    }
    const float scaled = static_cast<float>(bonus) * 0.0001f;
    return TruncateToInt(scaled * static_cast<float>(row->expAdd));
}

int32_t GameData::GetMaxLevelUpExp() const
{
    const RoleState* row = GetRealm();
    return row == nullptr ? 0 : row->exp;
}

int32_t GameData::GetBreachProbability() const
{
    const int32_t bonus =
        roleAttr.GetAttrValue(static_cast<int32_t>(AttrEntryShowType::attr_breach_addition));
    const RoleState* row = GetRealm();
    return row == nullptr ? bonus : WrappingInt::Add(bonus, row->breachProbability);
}

bool GameData::TryBreakRealm(IGameMain& main)
{
    const RoleState* row = GetRealm();
    // Too little experience ends the attempt without cost, message or callback. The caller gets
    // false here as well as after a failed roll.
    if (row == nullptr || exp < row->exp) {
        return false;
    }
    // Paid before the outcome is known, so success and failure cost the same.
    exp = WrappingInt::Sub(exp, row->exp);
    const int32_t roll = random.Next(0, 10000);
    // A realm without a next row (the top of the realm table, or a gap in it) has nothing to
    // break through to: the attempt is still made and paid for, but even a winning roll ends as
    // a failure that leaves the realm and the life span as they are. The rules read the new
    // row's life span, name and force, so there is no success to give without one.
    const RoleState* newRow = realm < kMaxRealm ? TableRows::FindRealm(realm + 1) : nullptr;
    if (roll > row->breachProbability || newRow == nullptr) {
        main.PushMessage(std::string(), "尝试突破境界,失败了!", true);
        main.OnEventBreakFailed();
        return false;
    }
    ChangeRealm(1);
    life = WrappingInt::Add(life, newRow->life);
    // The text uses only place 1; the empty string fills place 0.
    std::string message = CompositeFormat::Format("成功突破境界[{1}],!", std::string(), newRow->stateName);
    const float wuliBonus = static_cast<float>(roleAttr.GetAttrValue(
                                static_cast<int32_t>(AttrEntryShowType::attr_wuli_addition))) *
                            0.0001f;
    const float factor = 1.0f + wuliBonus;
    // The new realm's force is raised by the bonus in ten-thousandths: a bonus of 2500 and a
    // forceValue of 40 give 1.25 * 40 = 50 points.
    const int32_t gain = TruncateToInt(factor * static_cast<float>(newRow->forceValue));
    if (gain >= 1) {
        message += CompositeFormat::Format("武力值增加了{0}点", gain);
    }
    // Pushed ahead of OnEventBreakSuccess, so that the breakthrough stands in the log before
    // anything that callback adds.
    main.PushMessage(std::string(), std::move(message), true);
    roleAttr.AddRewardAttPoint(static_cast<int32_t>(AttrEntryShowType::attr_wuli), gain);
    main.OnEventBreakSuccess();
    return true;
}

void GameData::ChangeAge(int32_t v)
{
    // Held to the range and not refused: an age of 5 changed by -9 becomes 0.
    age = ClampedAdd(age, v, 0, kMaxAge);
    // A life that has already ended does not die a second time. The role dies once its age reaches
    // the life span, not only when it passes it.
    if (!isLifeEnd && age >= life) {
        OnDying(false);
    }
}

void GameData::ChangeLife(int32_t v)
{
    life = ClampedAdd(life, v, 0, kMaxAge);
    if (!isLifeEnd && age >= life) {
        // True tells the dying step that the life span was changed, where ChangeAge passes false.
        OnDying(true);
    }
}

// Moves only the realm; the life span and force that come with a breakthrough are given by
// TryBreakRealm.
void GameData::ChangeRealm(int32_t v)
{
    realm = ClampedAdd(realm, v, 0, kMaxRealm);
}

void GameData::OnDying(bool isExcessDying)
{
    // The local copy makes sure that the object that ran the dying step is also the one told of
    // the death, even if gameMain changes in between.
    IGameMain* main = gameMain;
    // Dying events may change the age or the life span, which leads back here through ChangeAge or
    // ChangeLife; isDying stops that from starting a second dying step. Without a gameMain the
    // life does not end.
    if (main == nullptr || isDying) {
        return;
    }
    isDying = true;
    // A malformed dying trigger throws while the triggers are rolled; the step still ends (and
    // the role still dies) before the error goes on to the caller, or the role could never die
    // again in this life.
    std::exception_ptr rollError;
    try {
        main->OnGameRoleDying(isExcessDying);
    } catch (...) {
        rollError = std::current_exception();
    }
    // Checked again because the dying step may have saved the role. At age 60 with a life span of
    // 60, an event that adds 10 years leaves 60 below 70, and the life goes on.
    if (age >= life) {
        // Set before the records, the save and gameMain are told, so that a change of age or life
        // span made by one of them cannot begin another death.
        isLifeEnd = true;
        PlayerRecords::Instance().OnLifeEnded(*this);
        LifeSave::Instance().OnLifeEnded();
        try {
            main->OnGameRoleDead(false);
        } catch (...) {
            // The flag must fall on this way out too, or no later dying step could start. An error
            // kept from the dying step gives way to this one.
            isDying = false;
            throw;
        }
    }
    isDying = false;
    if (rollError) {
        std::rethrow_exception(rollError);
    }
}

void GameData::NoteEventText(std::string_view markup)
{
    // Kept with its markup; stripping waits until LastEventText is asked for.
    lastEventMarkup.assign(markup);
}

std::string GameData::LastEventText() const
{
    return engine::RichTextMarkup::StripMarkup(lastEventMarkup);
}

// ---- Merits and lives ----

bool GameData::ApplyMeritChange(int32_t& total, int32_t& loopMerits, MeritChange change)
{
    if (change.spent) {
        // Spending lowers the total but not the earnings of the life: from 100, spending 30 leaves
        // 70. The upper test matters for a negative amount, which would raise the total.
        const int64_t left = static_cast<int64_t>(total) - change.amount;
        if (left < 0 || left > std::numeric_limits<int32_t>::max()) {
            return false;
        }
        total = static_cast<int32_t>(left);
        return true;
    }
    const int64_t sum = static_cast<int64_t>(total) + change.amount;
    // A gain over the limit is refused and not cut down to what would still fit.
    if (sum < 0 || sum > kMaxMerits) {
        return false;
    }
    total = static_cast<int32_t>(sum);
    loopMerits = WrappingInt::Add(loopMerits, change.amount);
    return true;
}

bool GameData::AddMerits(int32_t v)
{
    const bool accepted = ApplyMeritChange(merits, currentLoopMerits, {v, false});
    if (meritJournal != nullptr) {
        // Refused changes are recorded as well, because a replay from another starting total may
        // accept them.
        meritJournal->changes.push_back({v, false, accepted});
    }
    if (!accepted) {
        return false;
    }
    engine::SettingsStore::Instance().SetInt(kMeritsKey, merits);
    return true;
}

bool GameData::ReduceMerits(int32_t v)
{
    const bool accepted = ApplyMeritChange(merits, currentLoopMerits, {v, true});
    if (meritJournal != nullptr) {
        meritJournal->changes.push_back({v, true, accepted});
    }
    if (!accepted) {
        return false;
    }
    // Stored at once, like a gain: a process that ends before the next gain must not give the
    // spent merits back.
    engine::SettingsStore::Instance().SetInt(kMeritsKey, merits);
    return true;
}

// Replays the merit changes of this life as if it had begun with `start`. If spending 30 was
// refused at a total of 10, moving the start to 50 accepts it and leaves 20.
void GameData::MoveLifeStart(int32_t start)
{
    merits = std::clamp(start, 0, kMaxMerits);
    // The earnings are counted anew by the replay, so they have to begin at 0 or they would be
    // counted twice.
    currentLoopMerits = 0;
    if (meritJournal != nullptr) {
        for (MeritChange& change : meritJournal->changes) {
            // The outcome is written back, since acceptance can differ from the first run and
            // later changes build on the totals it leaves. The changes must therefore stay in
            // their original order.
            change.accepted = ApplyMeritChange(merits, currentLoopMerits, change);
        }
    }
    // Stored once after the whole replay, so the totals in between never reach the store.
    engine::SettingsStore::Instance().SetInt(kMeritsKey, merits);
}

void GameData::SetProgress(int32_t meritTotal, int32_t lifeCount)
{
    merits = std::clamp(meritTotal, 0, kMaxMerits);
    loop = lifeCount;
    engine::SettingsStore::Instance().SetInt(kMeritsKey, merits);
    engine::SettingsStore::Instance().SetInt(kLoopKey, loop);
}

// InitRoleData calls this, so a life counts from its creation and not from its end.
bool GameData::AddLoop()
{
    loop = WrappingInt::Add(loop, 1);
    engine::SettingsStore::Instance().SetInt(kLoopKey, loop);
    return true;
}

// ---- Placeholder keys ----

GameData::EscapeResult GameData::AppendEscapedValue(std::string_view v, std::string& out)
{
    if (!HasKeyPrefix(v)) {
        return EscapeResult::unresolved;
    }
    const auto present = [](bool appended) {
        return appended ? EscapeResult::resolved : EscapeResult::absent;
    };
    if (v.starts_with("att")) {
        const KeyPieces pieces = SplitKey(v);
        const auto kind = pieces.count >= 2 ? IntegerText::Parse(pieces.piece1) : std::nullopt;
        if (!kind) {
            return EscapeResult::unresolved;
        }
        // The number need not name a member of the enum; AppendAttrText copes with any value.
        return present(AppendAttrText(static_cast<AttrEntryShowType>(*kind), out));
    }
    if (const std::optional<std::string_view> name = VarKeyName(v)) {
        return AppendVarText(varContext.GetVar(*name), out);
    }
    if (v.starts_with("VAR")) {
        return EscapeResult::unresolved;
    }
    if (v.starts_with("randomRoleName")) {
        const KeyPieces pieces = SplitKey(v);
        const auto mode = pieces.count >= 2 ? IntegerText::Parse(pieces.piece1) : std::nullopt;
        // A missing or unreadable mode becomes 0, which draws a stranger's name of either sex.
        out += RandomRoleName(mode.value_or(0));
        return EscapeResult::resolved;
    }
    // Tested before randomConstantValue, which is a prefix of this key and would otherwise catch
    // it.
    if (v.starts_with("randomConstantValueList")) {
        const KeyPieces pieces = SplitKey(v);
        if (pieces.count < 2) {
            return EscapeResult::unresolved;
        }
        const auto id = IntegerText::Parse(pieces.piece1);
        // A missing count becomes -1, whereas a count that is there but cannot be read leaves the
        // key unresolved.
        const auto count = pieces.count >= 3 ? IntegerText::Parse(pieces.piece2) : std::optional<int32_t>(-1);
        if (!id || !count) {
            return EscapeResult::unresolved;
        }
        out += StringConfig::RandomConstantValueList(*id, *count);
        return EscapeResult::resolved;
    }
    if (v.starts_with("randomConstantValue") || v.starts_with("constantName")) {
        // The two prefixes differ in their first letter, so that letter decides between a drawn
        // value and the constant's name.
        const bool draws = v.front() == 'r';
        const KeyPieces pieces = SplitKey(v);
        const auto id = pieces.count >= 2 ? IntegerText::Parse(pieces.piece1) : std::nullopt;
        if (!id) {
            return EscapeResult::unresolved;
        }
        out += draws ? StringConfig::RandomConstantValue(*id) : StringConfig::GetConstantName(*id);
        return EscapeResult::resolved;
    }
    return EscapeResult::unresolved;
}

GameData::EscapeResult GameData::AppendVarValue(std::string_view /*key*/, int32_t nameId, std::string& out)
{
    return AppendVarText(VarOfKey(nameId), out);
}

GameData::EscapeResult GameData::AppendVarText(const GameVar* var, std::string& out)
{
    // No such variable leaves the key unresolved; a variable that has no text to give makes the
    // value absent.
    if (var == nullptr) {
        return EscapeResult::unresolved;
    }
    return var->AppendValueString(out) ? EscapeResult::resolved : EscapeResult::absent;
}

bool GameData::AppendValue(std::string_view key, std::string& sb)
{
    // Values are appended straight to sb, so the start is kept to compare the new text with the
    // key and to take it back.
    const size_t start = sb.size();
    const EscapeResult result = AppendEscapedValue(key, sb);
    if (result == EscapeResult::unresolved) {
        return false;
    }
    // A value that reads like its own key counts as unresolved.
    if (result == EscapeResult::resolved && std::string_view(sb).substr(start) == key) {
        sb.resize(start);
        return false;
    }
    // An absent value counts as handled too, so the caller does not take the key for plain text.
    return true;
}

std::string GameData::RandomRoleName(int32_t s) const
{
    const std::string_view family = surname ? std::string_view(*surname) : std::string_view();
    // A stranger's name: a drawn surname, then a given name of sex `given`.
    const auto stranger = [this](int32_t given) {
        // Drawn in a statement of its own, because the order in which the operands of + are
        // evaluated is not fixed and the surname has to be drawn first.
        std::string full = ConfigDataTools::RandomSurname();
        return full + DrawGivenName(given);
    };
    // Modes 1 to 3 name a stranger, 4 to 6 put the role's own surname before a drawn given name,
    // and 7 and 8 give only a given name. Subtracting 3 or 6 turns the mode into a sex: mode 5
    // gives 2.
    switch (s) {
        case 1:
        case 2:
            return stranger(s);
        case 3:
            return stranger(OtherSex(sex));
        case 4:
        case 5:
            return std::string(family) + DrawGivenName(s - 3);
        case 6:
            return std::string(family) + DrawGivenName(OtherSex(sex));
        case 7:
        case 8:
            return DrawGivenName(s - 6);
        default:
            return stranger(0);
    }
}

std::string GameData::DrawGivenName(int32_t s) const
{
    // The endings of the life's names, gathered once a draw for each length of name asked.
    std::unordered_map<size_t, std::unordered_set<std::string_view>> endings;
    return ConfigDataTools::RandomFreeShortName(s, [this, &endings](std::string_view given) {
        // The role's own given name is taken at all times, the names in the variables only while
        // they belong to this life.
        if (shortname && *shortname == given) {
            return true;
        }
        if (!peopleOfThisLife) {
            return false;
        }
        const auto [at, added] = endings.try_emplace(given.size());
        if (added) {
            CollectNameEndings(given.size(), at->second);
        }
        return at->second.contains(given);
    });
}

// Stored names may begin with a surname of any length, so only their last `length` bytes are
// compared. For a given name of 6 bytes, a stored name of 9 bytes contributes its last 6. The
// views point into the variables, which must not change while the set is in use.
void GameData::CollectNameEndings(size_t length, std::unordered_set<std::string_view>& endings) const
{
    const auto add = [length, &endings](std::string_view name) {
        // A shorter name cannot end in the given one, and the subtraction below would wrap around.
        if (name.size() >= length) {
            endings.insert(name.substr(name.size() - length));
        }
    };
    for (const std::unique_ptr<GameVar>& var : varContext.Vars()) {
        if (var->StrValue()) {
            add(*var->StrValue());
        }
        if (var->ListValue()) {
            for (const std::string& element : *var->ListValue()) {
                add(element);
            }
        }
    }
}

// ---- Event conditions and statements ----

bool GameData::MatchAttrCondition(const EventTmpl& tmpl) const
{
    // The list holds triples of kind, comparison and value, and all of them must hold: 4, 3, 7
    // asks for kind 4 to be at least 7. An event without a list has no condition.
    const std::vector<int32_t>* triples = TableRows::ListOrNull(tmpl.attrCdt);
    if (triples == nullptr) {
        return true;
    }
    if (triples->size() % 3 != 0) {
        throw std::runtime_error("触发器模板 属性条件配置错误!");
    }
    for (size_t i = 0; i < triples->size(); i += 3) {
        // Stops at the first triple that fails, so the rest are not evaluated: a merit kind among
        // them is not noted as read and an unknown comparison does not throw.
        if (!MatchAttrCondition((*triples)[i], (*triples)[i + 1], (*triples)[i + 2])) {
            return false;
        }
    }
    return true;
}

bool GameData::MatchAttrCondition(int32_t attrType, int32_t cdtType, int32_t attrValue) const
{
    const int32_t current = GetAttrValue(attrType);
    switch (cdtType) {
        case 0:
            return current == attrValue;
        case 1:
            return current > attrValue;
        case 2:
            return current < attrValue;
        case 3:
            return current >= attrValue;
        case 4:
            return current <= attrValue;
        default:
            throw std::runtime_error("cdtType error! " + std::to_string(cdtType));
    }
}

bool GameData::MatchVarCondition(const EventTmpl& tmpl) const
{
    return varContext.MatchVarsCondition(TableRows::TextOrEmpty(tmpl.varCdt));
}

bool GameData::MatchTalentCondition(const EventTmpl& tmpl) const
{
    const std::vector<int32_t>* pairs = TableRows::ListOrNull(tmpl.talentCdt);
    if (pairs == nullptr) {
        return true;
    }
    if (pairs->size() % 2 != 0) {
        throw std::runtime_error("触发器模板 天赋条件配置错误!");
    }
    for (size_t i = 0; i < pairs->size(); i += 2) {
        const int32_t mode = (*pairs)[i];
        const bool has = roleAttr.ExistedTalent((*pairs)[i + 1]);
        // Mode 0 demands that the role lacks the talent and mode 1 that it has it; any other mode
        // demands nothing.
        if ((mode == 0 && has) || (mode == 1 && !has)) {
            return false;
        }
    }
    return true;
}

// Sums attribute value times factor over the pairs. With 4, 50, 2, 10 and the attributes 4 and 2
// at 6 and 3, the bonus is 300 + 30 = 330. A list of odd length throws.
int32_t GameData::GetTriggerProbabilityAdd(const TriggerTmpl& tmpl) const
{
    const std::vector<int32_t>* pairs = TableRows::ListOrNull(tmpl.proAdd);
    if (pairs == nullptr) {
        return 0;
    }
    if (pairs->size() % 2 != 0) {
        throw std::runtime_error("触发器模板 事件概率加成配置错误!");
    }
    int32_t bonus = 0;
    for (size_t i = 0; i < pairs->size(); i += 2) {
        bonus =
            WrappingInt::Add(bonus, WrappingInt::Mul(roleAttr.GetAttrValue((*pairs)[i]), (*pairs)[i + 1]));
    }
    return bonus;
}

// Parses the row's text and hands the statements to the overload below, which also serves callers
// that have already parsed them.
std::optional<std::string> GameData::SetVarsValue(const EventTmpl& tmpl)
{
    return SetVarsValue(GameVarStatementParser::Instance().Parse(TableRows::TextOrEmpty(tmpl.changeVar)));
}

std::optional<std::string> GameData::SetVarsValue(const GameVarStatementList& statements)
{
    return varContext.SetVars(statements);
}
