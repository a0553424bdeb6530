#include "role/AchievementBook.h"

#include <algorithm>
#include <exception>

#include "role/PlayerFile.h"

using nlohmann::json;

void AchievementBook::Load(const std::string& file)
{
    path = file;
    unlocks.clear();
    const std::optional<json> content = PlayerFile::Read(path, "achievements");
    if (!content) {
        return;
    }
    try {
        for (const json& entry : content->at("unlocked")) {
            Add(Unlock{entry.at("id").get<int32_t>(), entry.at("life").get<int32_t>(),
                       entry.at("date").get<std::string>()});
        }
    } catch (const std::exception& e) {
        PlayerFile::SetAside(path, "achievements", e.what());
        unlocks.clear();
    }
}

bool AchievementBook::Save() const
{
    json list = json::array();
    for (const Unlock& unlock : unlocks) {
        list.push_back(json{{"id", unlock.id}, {"life", unlock.life}, {"date", unlock.date}});
    }
    return PlayerFile::Write(path, json{{"unlocked", std::move(list)}}, "achievements");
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
