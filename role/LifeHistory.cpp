#include "role/LifeHistory.h"

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>

#include "role/PlayerFile.h"

using nlohmann::json;

namespace {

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
    r.achievements = j.value("achievements", std::vector<int32_t>{});
    return r;
}

}  // namespace

LifeHistory::Totals LifeHistory::Totals::With(const Record& record) const
{
    Totals next = *this;
    ++next.lives;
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
    const std::optional<json> content = PlayerFile::Read(path, "history");
    if (!content) {
        return;
    }
    try {
        const json& t = content->at("totals");
        totals.lives = t.at("lives").get<int64_t>();
        totals.bestRealm = t.at("bestRealm").get<int32_t>();
        totals.bestRealmName = t.at("bestRealmName").get<std::string>();
        totals.longestAge = t.at("longestAge").get<int32_t>();
        totals.merits = t.at("merits").get<int64_t>();
        for (const json& r : content->at("lives")) {
            records.push_back(RecordFromJson(r));
        }
        if (records.size() > kLimit) {
            records.erase(records.begin(), records.end() - static_cast<std::ptrdiff_t>(kLimit));
        }
    } catch (const std::exception& e) {
        PlayerFile::SetAside(path, "history", e.what());
        records.clear();
        totals = Totals();
    }
}

void LifeHistory::Append(Record record)
{
    totals = totals.With(record);
    records.push_back(std::move(record));
    if (records.size() > kLimit) {
        records.erase(records.begin(),
                      records.begin() + static_cast<std::ptrdiff_t>(records.size() - kLimit));
    }
}

bool LifeHistory::Save() const
{
    json lives = json::array();
    for (const Record& r : records) {
        lives.push_back(RecordToJson(r));
    }
    const json content{{"totals",
                        {{"lives", totals.lives},
                         {"bestRealm", totals.bestRealm},
                         {"bestRealmName", totals.bestRealmName},
                         {"longestAge", totals.longestAge},
                         {"merits", totals.merits}}},
                       {"lives", std::move(lives)}};
    return PlayerFile::Write(path, content, "history");
}
