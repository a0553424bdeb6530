/*
 * Keeps ended lives in memory as a capped queue of records with running totals, and carries both
 * to and from two files. Load takes the JSON file's totals and records as they are, then passes
 * each line of the lives file through Append, which counts it. Append changes memory only; Save
 * writes the lives that the totals count beyond savedLives, and turns to Fold where single lines
 * will not do. The static functions at the end build the texts shown for a life and for the
 * totals.
 */
#include "role/LifeHistory.h"

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>

#include "config/tables/Achievement.h"
#include "core/CompositeFormat.h"
#include "engine/services/FileSystem.h"
#include "role/GameData.h"
#include "role/PlayerFile.h"

using kiln::CoreModule::CompositeFormat;
using nlohmann::json;

namespace {

// Texts joined by "、".
std::string Joined(const std::vector<std::string>& texts)
{
    std::string out;
    for (const std::string& text : texts) {
        out += (out.empty() ? "" : "、") + text;
    }
    return out;
}

json RecordToJson(const LifeHistory::Record& r)
{
    return json{{"life", r.life},           {"name", r.name},           {"sex", r.sex},
                {"realm", r.realm},         {"realmName", r.realmName}, {"age", r.age},
                {"merits", r.merits},       {"talents", r.talents},     {"talentNames", r.talentNames},
                {"lastEvent", r.lastEvent}, {"date", r.date},           {"achievements", r.achievements}};
}

LifeHistory::Record RecordFromJson(const json& j)
{
    LifeHistory::Record r;
    r.life = j.at("life").get<int32_t>();
    r.name = j.at("name").get<std::string>();
    r.sex = j.at("sex").get<int32_t>();
    r.realm = j.at("realm").get<int32_t>();
    r.realmName = j.at("realmName").get<std::string>();
    r.age = j.at("age").get<int32_t>();
    r.merits = j.at("merits").get<int32_t>();
    r.talents = j.at("talents").get<std::vector<int32_t>>();
    r.talentNames = j.at("talentNames").get<std::vector<std::string>>();
    r.lastEvent = j.at("lastEvent").get<std::string>();
    r.date = j.at("date").get<std::string>();
    // The one key that may be absent, giving an empty list. The others are read with at, which
    // throws when the key is missing and so makes Load reject the JSON file.
    r.achievements = j.value("achievements", std::vector<int32_t>{});
    return r;
}

json TotalsToJson(const LifeHistory::Totals& t)
{
    return json{{"lives", t.lives},
                {"bestRealm", t.bestRealm},
                {"bestRealmName", t.bestRealmName},
                {"longestAge", t.longestAge},
                {"merits", t.merits}};
}

LifeHistory::Totals TotalsFromJson(const json& j)
{
    LifeHistory::Totals t;
    t.lives = j.at("lives").get<int64_t>();
    t.bestRealm = j.at("bestRealm").get<int32_t>();
    t.bestRealmName = j.at("bestRealmName").get<std::string>();
    t.longestAge = j.at("longestAge").get<int32_t>();
    t.merits = j.at("merits").get<int64_t>();
    return t;
}

}  // namespace

LifeHistory::Totals LifeHistory::Totals::With(const Record& record) const
{
    Totals next = *this;
    ++next.lives;
    // The first life sets the realm whatever its number, so the name gets filled in. After that
    // only a higher realm replaces it, so among equal realms the earliest life's name stays.
    if (next.lives == 1 || record.realm > next.bestRealm) {
        next.bestRealm = record.realm;
        next.bestRealmName = record.realmName;
    }
    next.longestAge = std::max(next.longestAge, record.age);
    next.merits += record.merits;
    return next;
}

void LifeHistory::Load(const std::string& file)
{
    path = file;
    records.clear();
    totals = Totals();
    // Asked before reading, because a file that has been set aside would look as if it had never
    // existed.
    const bool existed = engine::FileSystem::Exists(path);
    std::optional<json> content = PlayerFile::Read(path, "history");
    if (content) {
        try {
            totals = TotalsFromJson(content->at("totals"));
            for (const json& r : content->at("lives")) {
                records.push_back(RecordFromJson(r));
            }
        } catch (const std::exception& e) {
            PlayerFile::SetAside(path, "history", e.what());
            // The totals and some records may be filled in by now; both are emptied so that a
            // half-read file leaves nothing behind.
            records.clear();
            totals = Totals();
            content.reset();
        }
    }
    fileExists = content.has_value();
    if (existed && !fileExists) {
        // Its lines go on from the history set aside.
        PlayerFileTail::SetAside(LivesPath(), "history");
    }
    // Counting starts at the lives the JSON file holds, the same numbering Save uses: after 1000
    // counted lives the next line has number 1000.
    const PlayerFileTail::Reading reading = PlayerFileTail::ReadJson(
        LivesPath(), static_cast<size_t>(totals.lives), [this](const json& r) { Append(RecordFromJson(r)); });
    lives.ContinueAfter(LivesPath(), reading);
    // All lives counted so far came from the files, so nothing is pending until the next Append.
    savedLives = totals.lives;
    Trim();
}

void LifeHistory::Append(Record record)
{
    // Counted before the next line moves the record away.
    totals = totals.With(record);
    records.push_back(std::move(record));
    Trim();
}

bool LifeHistory::Save()
{
    const int64_t pending = totals.lives - savedLives;
    if (pending == 0) {
        return true;
    }
    // Lines only continue an existing JSON file. With 1200 lives pending and 1000 records kept,
    // 200 records are already gone and cannot become lines, but a fold still saves their share in
    // the totals.
    if (!fileExists || pending > static_cast<int64_t>(records.size())) {
        return Fold();
    }
    // The pending records are the newest ones: with 1000 kept and 2 pending, indexes 998 and 999
    // are written.
    for (size_t i = records.size() - static_cast<size_t>(pending); i < records.size(); ++i) {
        // When a line cannot be written the whole file is tried instead, which also holds this
        // record and those after it.
        if (!lives.Append(static_cast<size_t>(savedLives), RecordToJson(records[i]).dump())) {
            return Fold();
        }
        // Raised line by line, since it is also the number of the next line.
        ++savedLives;
        if (lives.FoldDue()) {
            return Fold();
        }
    }
    return true;
}

std::string LifeHistory::LivesPath() const
{
    return PlayerFileTail::PathBeside(path, kLivesExtension);
}

bool LifeHistory::Fold()
{
    json list = json::array();
    for (const Record& r : records) {
        list.push_back(RecordToJson(r));
    }
    const json content{{"totals", TotalsToJson(totals)}, {"lives", std::move(list)}};
    if (!lives.Fold(path, content, LivesPath())) {
        return false;
    }
    // Changed only after the write succeeded, so after a failed fold the same lives are still
    // pending at the next Save.
    fileExists = true;
    savedLives = totals.lives;
    return true;
}

void LifeHistory::Trim()
{
    while (records.size() > kLimit) {
        records.pop_front();
    }
}

// ---- Texts

std::string LifeHistory::DetailLine(const Record& record)
{
    return CompositeFormat::Format("{0}　享年{1}岁　功德+{2}", record.realmName, record.age, record.merits);
}

std::string LifeHistory::SummaryText(const Record& record)
{
    // A sex other than 1 or 2 takes entry 0, so an odd number from a file is not used as an index.
    std::string text =
        CompositeFormat::Format("第{0}世　{1}（{2}）\n", record.life, record.name,
                                GameData::kSexStrs[record.sex >= 1 && record.sex <= 2 ? record.sex : 0]);
    text += CompositeFormat::Format("境界：{0}\n享年：{1}岁\n此生功德：{2}\n", record.realmName, record.age,
                                    record.merits);
    // The talents keep their line even when there are none, while the achievements and the last
    // event are left out when empty.
    text += "天赋：" + (record.talentNames.empty() ? std::string("无") : Joined(record.talentNames)) + "\n";
    if (!record.achievements.empty()) {
        text += "解锁成就：" + AchievementNames(record.achievements) + "\n";
    }
    if (!record.lastEvent.empty()) {
        text += "最后一事：" + record.lastEvent + "\n";
    }
    text += "寿终于" + record.date;
    return text;
}

std::string LifeHistory::AchievementNames(const std::vector<int32_t>& ids)
{
    std::vector<std::string> names;
    for (const int32_t id : ids) {
        const auto& row = config::export_::excel::Achievement::Find(id);
        // An id without a row or a name is shown as its number, so a record outlives changes to
        // the table.
        names.push_back(row && row->name ? *row->name : std::to_string(id));
    }
    return Joined(names);
}

std::string LifeHistory::TotalsText(const Totals& totals)
{
    if (totals.lives == 0) {
        return "尚无前世。";
    }
    return CompositeFormat::Format("已历{0}世　最高境界：{1}\n最长寿命：{2}岁　累计功德：{3}", totals.lives,
                                   totals.bestRealmName, totals.longestAge, totals.merits);
}
