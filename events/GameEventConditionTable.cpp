#include "events/GameEventConditionTable.h"

#include "role/GameData.h"
#include "script/GameVarConditionGroup.h"
#include "script/GameVarConditionParser.h"

namespace {

// The comparison codes an attribute triple may use.
bool IsKnownComparison(int32_t cdtType)
{
    return cdtType >= 0 && cdtType <= 4;
}

}  // namespace

void GameEventConditionTable::Add(const EventTmpl& evt)
{
    Row row{};
    row.evt = &evt;
    row.weight = evt.eventGroupIdWeight;
    const size_t attrStart = attrTests.size();
    const size_t talentStart = talentTests.size();
    row.compact = ReadLists(evt, row);
    if (!row.compact) {
        attrTests.resize(attrStart);
        talentTests.resize(talentStart);
        row.attrBegin = row.attrEnd = row.talentBegin = row.talentEnd = 0;
    }
    rows.push_back(row);
}

bool GameEventConditionTable::Match(size_t index, GameData& gameData)
{
    Row& row = rows[index];
    if (!row.compact) {
        return gameData.MatchAttrCondition(*row.evt) && MatchVarCondition(row, gameData) &&
               gameData.MatchTalentCondition(*row.evt);
    }
    return MatchAttrs(row, gameData) && MatchVarCondition(row, gameData) && MatchTalents(row, gameData);
}

bool GameEventConditionTable::ReadLists(const EventTmpl& evt, Row& row)
{
    row.attrBegin = static_cast<uint32_t>(attrTests.size());
    if (evt.attrCdt) {
        const std::vector<int32_t>& triples = *evt.attrCdt;
        if (triples.size() % 3 != 0) {
            return false;
        }
        for (size_t i = 0; i < triples.size(); i += 3) {
            if (!IsKnownComparison(triples[i + 1])) {
                return false;
            }
            attrTests.push_back(AttrTest{triples[i], triples[i + 1], triples[i + 2]});
        }
    }
    row.attrEnd = static_cast<uint32_t>(attrTests.size());
    row.talentBegin = static_cast<uint32_t>(talentTests.size());
    if (evt.talentCdt) {
        const std::vector<int32_t>& pairs = *evt.talentCdt;
        if (pairs.size() % 2 != 0) {
            return false;
        }
        for (size_t i = 0; i < pairs.size(); i += 2) {
            // Modes other than 0 (must lack) and 1 (must have) test nothing.
            if (pairs[i] == 0 || pairs[i] == 1) {
                talentTests.push_back(TalentTest{pairs[i + 1], pairs[i] == 1});
            }
        }
    }
    row.talentEnd = static_cast<uint32_t>(talentTests.size());
    return true;
}

bool GameEventConditionTable::MatchAttrs(const Row& row, const GameData& gameData) const
{
    for (uint32_t i = row.attrBegin; i < row.attrEnd; ++i) {
        const AttrTest& test = attrTests[i];
        if (!gameData.MatchAttrCondition(test.attrType, test.cdtType, test.value)) {
            return false;
        }
    }
    return true;
}

bool GameEventConditionTable::MatchTalents(const Row& row, const GameData& gameData) const
{
    for (uint32_t i = row.talentBegin; i < row.talentEnd; ++i) {
        const TalentTest& test = talentTests[i];
        if (gameData.roleAttr.ExistedTalent(test.talentId) != test.mustHave) {
            return false;
        }
    }
    return true;
}

bool GameEventConditionTable::MatchVarCondition(Row& row, GameData& gameData)
{
    if (!row.varConditionKnown) {
        const std::optional<std::string>& text = row.evt->varCdt;
        row.varCondition = text && !text->empty() ? GameVarConditionParser::Instance().Parse(*text) : nullptr;
        row.varConditionKnown = true;
    }
    return row.varCondition == nullptr || row.varCondition->MatchCondition(gameData.GetVarContext());
}
