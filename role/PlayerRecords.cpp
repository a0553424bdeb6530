/*
 * Scores a life, tests it against the Achievement table and keeps the outcome in a history and an
 * achievement book. Both yearly and final calls first load the files of the current folder, then
 * follow the life, then test the rows. The order matters, because a reload forgets which life was
 * followed. Changes pass through Changed, which saves at once or leaves a flag for a later Save.
 */
#include "role/PlayerRecords.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "config/tables/Achievement.h"
#include "config/tables/RoleTalent.h"
#include "engine/services/FileSystem.h"
#include "engine/services/SettingsStore.h"
#include "role/GameData.h"

using config::export_::excel::Achievement;

PlayerRecords& PlayerRecords::Instance()
{
    static PlayerRecords instance;
    return instance;
}

std::string PlayerRecords::Folder()
{
    return std::filesystem::path(engine::SettingsStore::Instance().Path()).parent_path().string();
}

// The reference is to a member and stays valid, but a later call may reload its content when the
// data folder has changed.
const LifeHistory& PlayerRecords::History()
{
    EnsureLoaded();
    return history;
}

const AchievementBook& PlayerRecords::Book()
{
    EnsureLoaded();
    return book;
}

void PlayerRecords::OnYearPassed(const GameData& role)
{
    EnsureLoaded();
    FollowLife(role);
    UnlockMet(role, ScoreOf(role), true);
}

void PlayerRecords::OnLifeEnded(const GameData& role)
{
    EnsureLoaded();
    FollowLife(role);
    LifeHistory::Record record = RecordOf(role);
    // UnlockMet counts this record on top of the stored totals itself, so the record joins the
    // history only afterwards. The list of unlocks it carries is also complete only then.
    UnlockMet(role, record, false);
    if (keeping) {
        record.achievements = lifeUnlocks;
        history.Append(std::move(record));
        Changed();
    }
}

void PlayerRecords::SetKeeping(bool keep)
{
    keeping = keep;
}

void PlayerRecords::SetDeferredWrites(bool deferred)
{
    deferredWrites = deferred;
    if (!deferred) {
        Save();
    }
}

void PlayerRecords::Save()
{
    if (!unsaved) {
        return;
    }
    unsaved = false;
    history.Save();
    book.Save();
}

LifeHistory::Record PlayerRecords::ScoreOf(const GameData& role)
{
    LifeHistory::Record record;
    record.life = role.GetAttrValue(AttrEntryShowType::role_loop);
    record.realm = role.realm;
    record.realmName = role.GetAttrText(AttrEntryShowType::role_realm).value_or("");
    record.age = role.age;
    record.merits = role.GetCurrentLoopMerits();
    return record;
}

LifeHistory::Record PlayerRecords::RecordOf(const GameData& role)
{
    LifeHistory::Record record = ScoreOf(role);
    record.name = role.name.value_or("");
    record.sex = role.sex;
    // Ids and names are pushed in pairs, a missing name as an empty text, so both lists match by
    // position.
    for (const RoleAttributes::TalentRow& talent : role.roleAttr.talents) {
        if (talent) {
            record.talents.push_back(talent->id);
            record.talentNames.push_back(talent->name.value_or(""));
        }
    }
    record.lastEvent = role.LastEventText();
    record.date = Today();
    return record;
}

std::string PlayerRecords::Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

void PlayerRecords::EnsureLoaded()
{
    // The store's path is compared as it stands: the folder is made from it only when it changed.
    const std::string& storePath = engine::SettingsStore::Instance().Path();
    if (storePath == loadedStorePath) {
        return;
    }
    const std::string folder = Folder();
    loadedStorePath = storePath;
    // Another settings file in the same folder changes the path but not the folder, so the loaded
    // records stay in use.
    if (folder == loadedFolder) {
        return;
    }
    // Pending changes belong to the old folder and must be saved before Load replaces them.
    Save();
    loadedFolder = folder;
    history.Load(engine::FileSystem::Combine(folder, LifeHistory::kFileName));
    book.Load(engine::FileSystem::Combine(folder, AchievementBook::kFileName));
    // Makes FollowLife treat the next role as a new life, even when its number equals that of the
    // life followed before.
    factsLife = -1;
}

void PlayerRecords::FollowLife(const GameData& role)
{
    const int32_t life = role.GetAttrValue(AttrEntryShowType::role_loop);
    // A life is told by its number alone, so the unlocks stay readable after it ends, until a role
    // with another number comes.
    if (life != factsLife) {
        factsLife = life;
        facts.StartLife();
        lifeUnlocks.clear();
    }
}

void PlayerRecords::UnlockMet(const GameData& role, const LifeHistory::Record& record, bool yearlyOnly)
{
    bool updated = false;
    for (const auto& row : Achievement::configs) {
        // While not keeping, the book gains nothing, so the search in lifeUnlocks is what stops a
        // row from being listed again every year.
        if ((yearlyOnly && row->yearly == 0) || book.IsUnlocked(row->id) ||
            std::find(lifeUnlocks.begin(), lifeUnlocks.end(), row->id) != lifeUnlocks.end()) {
            continue;
        }
        // The facts are taken once, before the first row tested. With 10 achievements unlocked, a
        // row unlocked in this pass still leaves the count at 10 for the rows after it.
        if (!updated) {
            facts.Update(role, history.GetTotals().With(record), static_cast<int32_t>(book.Unlocks().size()),
                         !yearlyOnly);
            updated = true;
        }
        if (!facts.Holds(row)) {
            continue;
        }
        lifeUnlocks.push_back(row->id);
        if (keeping) {
            book.Add(
                AchievementBook::Unlock{row->id, role.GetAttrValue(AttrEntryShowType::role_loop), Today()});
            Changed();
        }
    }
}

// Without deferral every call saves, so a life that ends with two new unlocks saves three times:
// once for each unlock and once for its record.
void PlayerRecords::Changed()
{
    unsaved = true;
    if (!deferredWrites) {
        Save();
    }
}
