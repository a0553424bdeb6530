/*
 * Journals what is needed to play a life again: the random generators' states, the choices made at
 * creation and each option pressed. OnRoleCreating starts the journal, OnPlayBegins completes it
 * and writes it whole, OnPress adds a line to a second file, and OnLifeEnded removes both files.
 * Read rebuilds a journal from the two files, and Adopt takes it up so that further presses
 * continue it. These recording calls do nothing during a replay or while keeping is off, so a
 * replay does not overwrite the journal it is played from.
 */
#include "role/LifeSave.h"

#include <charconv>
#include <exception>
#include <string_view>
#include <utility>

#include "config/ConfigsLoader.h"
#include "engine/services/FileSystem.h"
#include "role/GameData.h"
#include "role/PlayerFile.h"
#include "role/PlayerRecords.h"

using nlohmann::json;

namespace {

// The part of the configuration the journal was made with.
std::string CurrentConfigVersion()
{
    return ConfigsLoader::Instance().ConfigVersion().value_or("");
}

json ReplayToJson(const engine::Random::ReplayPosition& position)
{
    // A missing seed is written as null and not left out, because ReplayFromJson reads the key
    // with at, which throws when it is absent.
    return json{{"seed", position.seed ? json(*position.seed) : json(nullptr)},
                {"counter", position.counter}};
}

engine::Random::ReplayPosition ReplayFromJson(const json& j)
{
    engine::Random::ReplayPosition position;
    if (!j.at("seed").is_null()) {
        position.seed = j.at("seed").get<uint64_t>();
    }
    position.counter = j.at("counter").get<uint64_t>();
    return position;
}

json ToJson(const LifeSave::Journal& j)
{
    json allocation = json::object();
    for (const auto& [kind, points] : j.allocation) {
        // JSON object keys are strings, so 5 points on kind 3 become "3": 5, and FromJson turns
        // the key back into a number.
        allocation[std::to_string(kind)] = points;
    }
    return json{{"configVersion", j.configVersion},
                {"creationRandoms", j.creationRandoms},
                {"creationReplay", ReplayToJson(j.creationReplay)},
                {"surname", j.surname},
                {"shortname", j.shortname},
                {"sex", j.sex},
                {"talents", j.talents},
                {"allocation", allocation},
                {"root", j.root},
                {"avatar", j.avatar},
                {"merits", j.merits},
                {"loop", j.loop},
                {"beginRandoms", j.beginRandoms},
                {"beginReplay", ReplayToJson(j.beginReplay)},
                {"presses", j.presses}};
}

// Each key is required: a missing one, a wrong type or an allocation key that is no number throws,
// and Read then sets the whole file aside.
LifeSave::Journal FromJson(const json& c)
{
    LifeSave::Journal j;
    j.configVersion = c.at("configVersion").get<std::string>();
    j.creationRandoms = c.at("creationRandoms").get<std::map<std::string, std::string>>();
    j.creationReplay = ReplayFromJson(c.at("creationReplay"));
    j.surname = c.at("surname").get<std::string>();
    j.shortname = c.at("shortname").get<std::string>();
    j.sex = c.at("sex").get<int32_t>();
    j.talents = c.at("talents").get<std::vector<int32_t>>();
    for (const auto& [kind, points] : c.at("allocation").items()) {
        j.allocation[std::stoi(kind)] = points.get<int32_t>();
    }
    j.root = c.at("root").get<int32_t>();
    j.avatar = c.at("avatar").get<std::array<int32_t, 7>>();
    j.merits = c.at("merits").get<int32_t>();
    j.loop = c.at("loop").get<int32_t>();
    j.beginRandoms = c.at("beginRandoms").get<std::map<std::string, std::string>>();
    j.beginReplay = ReplayFromJson(c.at("beginReplay"));
    j.presses = c.at("presses").get<std::vector<int32_t>>();
    return j;
}

// The option of a press line's text; absent when it is no option.
std::optional<int32_t> ParseOption(std::string_view text)
{
    int32_t option = 0;
    const char* end = text.data() + text.size();
    const auto [after, error] = std::from_chars(text.data(), end, option);
    // The end is compared because from_chars stops without an error at the first character that
    // does not fit: "12x" would otherwise pass as 12. Empty text and numbers beyond 32 bits are
    // refused too.
    if (error != std::errc() || after != end || text.empty()) {
        return std::nullopt;
    }
    return option;
}

}  // namespace

LifeSave& LifeSave::Instance()
{
    static LifeSave instance;
    return instance;
}

void LifeSave::OnRoleCreating(std::string_view surname, std::string_view shortname, int32_t sex,
                              const std::vector<int32_t>& talents)
{
    if (replaying || !keeping) {
        return;
    }
    // Stays off until OnPlayBegins, as the journal still lacks the state at the start of play and
    // a press now would have nothing to follow.
    recording = false;
    journal = Journal();
    journal.configVersion = CurrentConfigVersion();
    // The states are those at the moment of this call, so it has to come before creation draws
    // numbers that a replay must repeat.
    journal.creationRandoms = engine::Random::NamedStates();
    journal.creationReplay = engine::Random::GetReplayPosition();
    journal.surname = std::string(surname);
    journal.shortname = std::string(shortname);
    journal.sex = sex;
    journal.talents = talents;
}

void LifeSave::OnPlayBegins(const GameData& role)
{
    if (replaying || !keeping) {
        return;
    }
    for (int32_t kind = 1; kind <= 9; ++kind) {
        // Kinds with 0 points are left out. Entries are only added here, so the map must come
        // empty from OnRoleCreating.
        if (const int32_t points = role.roleAttr.GetInitAttrValue(kind); points != 0) {
            journal.allocation[kind] = points;
        }
    }
    journal.root = role.root;
    journal.avatar = role.roleAvatar.data;
    journal.merits = role.GetMerits();
    journal.loop = role.GetAttrValue(AttrEntryShowType::role_loop);
    journal.beginRandoms = engine::Random::NamedStates();
    journal.beginReplay = engine::Random::GetReplayPosition();
    journal.presses.clear();
    recording = true;
    // The presses of a life kept before go first, so they never count for this one.
    presses.Close();
    PlayerFile::Remove(PressesPath());
    // Writes the journal with its empty press list, so the life can be read back even before the
    // first press.
    Compact();
}

void LifeSave::OnPress(int32_t option)
{
    if (!recording || replaying || !keeping) {
        return;
    }
    journal.presses.push_back(option);
    AppendPress();
}

void LifeSave::OnLifeEnded()
{
    if (replaying || !keeping) {
        return;
    }
    // From here on presses are ignored, until OnPlayBegins or Adopt turns recording on again.
    recording = false;
    presses.Close();
    // The life file goes first: if only this removal happens, the presses left over are harmless,
    // since Read returns nothing without a life file and OnPlayBegins removes them.
    PlayerFile::Remove(Path());
    PlayerFile::Remove(PressesPath());
}

std::optional<LifeSave::Journal> LifeSave::Read()
{
    const std::string path = Path();
    const std::optional<json> content = PlayerFile::Read(path, "life in progress");
    if (!content) {
        return std::nullopt;
    }
    try {
        Journal read = FromJson(*content);
        // The same presses and random states can lead elsewhere under other tables, so a journal
        // of a different version is not returned. Its presses continue that journal alone and are
        // removed with it.
        if (read.configVersion != CurrentConfigVersion()) {
            PlayerFile::SetAside(path, "life in progress", "made with another configuration");
            PlayerFile::Remove(PressesPath());
            return std::nullopt;
        }
        ReadPresses(read);
        return read;
    } catch (const std::exception& e) {
        PlayerFile::SetAside(path, "life in progress", e.what());
        PlayerFile::Remove(PressesPath());
        return std::nullopt;
    }
}

void LifeSave::Adopt(Journal kept)
{
    // The presses already made stay in the journal, so the next one takes the number after them:
    // with 40 kept it is number 40.
    journal = std::move(kept);
    recording = true;
    // Folding the presses into the life file also drops a torn line a kill may have left.
    Compact();
}

bool LifeSave::TakeContinueRequest()
{
    // Reads and clears in one step, so a request is reported once and the next call gives false.
    return std::exchange(continueRequested, false);
}

std::string LifeSave::Path() const
{
    return engine::FileSystem::Combine(PlayerRecords::Instance().Folder(), kFileName);
}

std::string LifeSave::PressesPath() const
{
    return engine::FileSystem::Combine(PlayerRecords::Instance().Folder(), kPressesFileName);
}

void LifeSave::Compact()
{
    if (keeping) {
        // The life file then holds the presses in its own list, and ReadPresses counts on from
        // that list's size.
        presses.Fold(Path(), ToJson(journal), PressesPath());
    }
}

void LifeSave::AppendPress()
{
    // The number is the press's index in the whole life, so OnPress must add it to the journal
    // first: the third press makes the size 3 and is written as number 2.
    presses.Append(journal.presses.size() - 1, std::to_string(journal.presses.back()));
    // Folding now and then keeps the presses file short, while most presses cost only one line.
    if (presses.FoldDue()) {
        Compact();
    }
}

void LifeSave::ReadPresses(Journal& read) const
{
    // The start is the number of presses in the life file: after 50 of them the first line to
    // count is number 50. The callback returns false for a text that is no option, and adds
    // nothing for it.
    PlayerFileTail::Read(PressesPath(), read.presses.size(), [&read](std::string_view text) {
        const std::optional<int32_t> option = ParseOption(text);
        if (option) {
            read.presses.push_back(*option);
        }
        return option.has_value();
    });
}
