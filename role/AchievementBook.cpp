/*
 * Keeps the list of unlocked achievements in memory and in two files. Load reads the JSON file
 * first and then the lines of the unlocks file, both through Add, which drops repeated ids. Save
 * appends only what came after savedUnlocks and falls back to Fold, which rewrites the JSON file
 * whole, when there is no such file, an append fails or a fold is due.
 */
#include "role/AchievementBook.h"

#include <algorithm>
#include <exception>

#include "engine/services/FileSystem.h"
#include "role/PlayerFile.h"

using nlohmann::json;

namespace {

json UnlockToJson(const AchievementBook::Unlock& unlock)
{
    return json{{"id", unlock.id}, {"life", unlock.life}, {"date", unlock.date}};
}

// A missing field or a wrong type throws, and Load relies on that to notice a damaged book.
AchievementBook::Unlock UnlockFromJson(const json& entry)
{
    return AchievementBook::Unlock{entry.at("id").get<int32_t>(), entry.at("life").get<int32_t>(),
                                   entry.at("date").get<std::string>()};
}

}  // namespace

void AchievementBook::Load(const std::string& file)
{
    path = file;
    unlocks.clear();
    const bool existed = engine::FileSystem::Exists(path);
    std::optional<json> content = PlayerFile::Read(path, "achievements");
    if (content) {
        try {
            for (const json& entry : content->at("unlocked")) {
                Add(UnlockFromJson(entry));
            }
        } catch (const std::exception& e) {
            PlayerFile::SetAside(path, "achievements", e.what());
            // Entries read before the bad one are dropped too, so a damaged book is never kept in
            // part.
            unlocks.clear();
            content.reset();
        }
    }
    fileExists = content.has_value();
    if (existed && !fileExists) {
        // Its lines go on from the book set aside.
        PlayerFileTail::SetAside(UnlocksPath(), "achievements");
    }
    // Taken before the tail is read, because the reading itself adds to unlocks.
    const size_t inFile = unlocks.size();
    const PlayerFileTail::Reading reading = PlayerFileTail::ReadJson(
        UnlocksPath(), inFile, [this](const json& entry) { Add(UnlockFromJson(entry)); });
    tail.ContinueAfter(UnlocksPath(), reading);
    // Records count repeated ids and unlocks do not: 10 in the file and 3 lines taken, one of them
    // a repeat, give 13 records but 12 unlocks.
    savedRecords = inFile + reading.taken;
    savedUnlocks = unlocks.size();
}

bool AchievementBook::Save()
{
    if (savedUnlocks == unlocks.size()) {
        return true;
    }
    if (!fileExists) {
        return Fold();
    }
    // Both counts move on line by line, so after a failed append they still tell what was written.
    for (; savedUnlocks < unlocks.size(); ++savedUnlocks) {
        if (!tail.Append(savedRecords, UnlockToJson(unlocks[savedUnlocks]).dump())) {
            return Fold();
        }
        ++savedRecords;
    }
    return !tail.FoldDue() || Fold();
}

std::string AchievementBook::UnlocksPath() const
{
    return PlayerFileTail::PathBeside(path, kUnlocksExtension);
}

bool AchievementBook::Fold()
{
    json list = json::array();
    for (const Unlock& unlock : unlocks) {
        list.push_back(UnlockToJson(unlock));
    }
    if (!tail.Fold(path, json{{"unlocked", std::move(list)}}, UnlocksPath())) {
        return false;
    }
    fileExists = true;
    savedUnlocks = unlocks.size();
    savedRecords = unlocks.size();
    return true;
}

const AchievementBook::Unlock* AchievementBook::Find(int32_t id) const
{
    const auto found =
        std::find_if(unlocks.begin(), unlocks.end(), [id](const Unlock& u) { return u.id == id; });
    return found == unlocks.end() ? nullptr : &*found;
}

void AchievementBook::Add(Unlock unlock)
{
    if (!IsUnlocked(unlock.id)) {
        unlocks.push_back(std::move(unlock));
    }
}
