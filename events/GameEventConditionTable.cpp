#include "events/GameEventConditionTable.h"

#include <limits>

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
    const std::optional<std::string>& text = evt.varCdt;
    row.varCondition = text && !text->empty() ? GameVarConditionParser::Instance().Parse(*text) : nullptr;
    row.varBegin = static_cast<uint32_t>(varTests.size());
    if (row.varCondition != nullptr) {
        varTests.insert(varTests.end(), row.varCondition->cdts.begin(), row.varCondition->cdts.end());
    }
    row.varEnd = static_cast<uint32_t>(varTests.size());
    rows.push_back(row);
}

void GameEventConditionTable::ReadRole(const GameData& gameData)
{
    kindValues.resize(kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) {
        kindValues[i] = gameData.GetAttrValue(kinds[i]);
    }
}

bool GameEventConditionTable::Match(size_t index, GameData& gameData)
{
    const Row& row = rows[index];
    if (!row.compact) {
        return gameData.MatchAttrCondition(*row.evt) && MatchVarCondition(row, gameData) &&
               gameData.MatchTalentCondition(*row.evt);
    }
    return MatchAttrs(row) && MatchVarCondition(row, gameData) && MatchTalents(row, gameData);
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
            attrTests.push_back(MakeAttrTest(triples[i], triples[i + 1], triples[i + 2]));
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

uint32_t GameEventConditionTable::KindSlot(int32_t attrType)
{
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] == attrType) {
            return static_cast<uint32_t>(i);
        }
    }
    kinds.push_back(attrType);
    return static_cast<uint32_t>(kinds.size() - 1);
}

GameEventConditionTable::AttrTest GameEventConditionTable::MakeAttrTest(int32_t attrType, int32_t cdtType,
                                                                        int32_t value)
{
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    AttrTest test{KindSlot(attrType), value, value};
    switch (cdtType) {
        case 1:
            // Nothing is greater than the largest value: the empty range.
            test = value == kMax ? AttrTest{test.kindSlot, kMax, kMin}
                                 : AttrTest{test.kindSlot, value + 1, kMax};
            break;
        case 2:
            test = value == kMin ? AttrTest{test.kindSlot, kMax, kMin}
                                 : AttrTest{test.kindSlot, kMin, value - 1};
            break;
        case 3:
            test.max = kMax;
            break;
        case 4:
            test.min = kMin;
            break;
        default:
            break;
    }
    return test;
}

bool GameEventConditionTable::MatchAttrs(const Row& row) const
{
    for (uint32_t i = row.attrBegin; i < row.attrEnd; ++i) {
        const AttrTest& test = attrTests[i];
        const int32_t current = kindValues[test.kindSlot];
        if (current < test.min || current > test.max) {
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

bool GameEventConditionTable::MatchVarCondition(const Row& row, const GameData& gameData) const
{
    if (row.varCondition == nullptr) {
        return true;
    }
    if (!row.varCondition->RefusalsLogged()) {
        return row.varCondition->MatchCondition(gameData.GetVarContext());
    }
    return GameVarConditionGroup::MatchChain(varTests.data() + row.varBegin, row.varEnd - row.varBegin,
                                             gameData.GetVarContext());
}
