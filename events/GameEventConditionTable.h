#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "config/tables/EventTmpl.h"
#include "script/GameVarCondition.h"

class GameData;
class GameVarConditionGroup;

// The conditions of one group's events, read out of the event rows once (when the tables are
// loaded) into flat arrays kept with the group, so a draw tests them without visiting the rows
// themselves. A row's attribute triples and talent pairs are checked when it is added; a row
// whose lists are malformed (a length that does not divide, an unknown comparison code) is
// tested through the role model's own row tests instead, which report the configuration error
// at the moment they always did. The variable condition is parsed when the row is added and its comparisons
// copied beside the others' (the parsed chain is still asked once, at the row's first test, to log what it
// could not cut). Each
// attribute kind the rows compare is read from the role once per draw (ReadRole), not once per
// comparison.
class GameEventConditionTable {
public:
    using EventTmpl = config::export_::excel::EventTmpl;

    // Appends the conditions of `evt`, which must outlive the table (the group keeps it).
    void Add(const EventTmpl& evt);
    // Reads the role's values of the attribute kinds the rows compare; a draw starts with it.
    void ReadRole(const GameData& gameData);
    // Whether the attribute, variable and talent conditions of row `index` hold for the role,
    // tested in that order; the attribute values are the ones ReadRole read.
    bool Match(size_t index, GameData& gameData);
    // The draw weight of row `index`.
    int32_t Weight(size_t index) const { return rows[index].weight; }

private:
    // One attribute triple: the value of the kind in slot `kindSlot` of `kinds` must lie in
    // min..max (the comparison code 0 to 4 and its value read as that range; empty when
    // min > max).
    struct AttrTest {
        uint32_t kindSlot;
        int32_t min;
        int32_t max;
    };
    // One talent pair that has an effect: the role must have (or lack) the talent.
    struct TalentTest {
        int32_t talentId;
        bool mustHave;
    };
    struct Row {
        const EventTmpl* evt;
        const GameVarConditionGroup* varCondition;
        uint32_t attrBegin;
        uint32_t attrEnd;
        uint32_t talentBegin;
        uint32_t talentEnd;
        // The comparisons of the variable condition, copied into `varTests`.
        uint32_t varBegin;
        uint32_t varEnd;
        int32_t weight;
        // The lists were read out whole; otherwise the row is tested through the role model.
        bool compact;
    };

    // Reads the attribute triples and talent pairs of `evt` into `row`; false when malformed.
    bool ReadLists(const EventTmpl& evt, Row& row);
    // The slot of `attrType` in `kinds`, added when it has none.
    uint32_t KindSlot(int32_t attrType);
    // The test of a triple whose comparison code is known.
    AttrTest MakeAttrTest(int32_t attrType, int32_t cdtType, int32_t value);
    // The compact lists of a row that was read out whole.
    bool MatchAttrs(const Row& row) const;
    bool MatchTalents(const Row& row, const GameData& gameData) const;
    bool MatchVarCondition(const Row& row, const GameData& gameData) const;

    std::vector<Row> rows;
    std::vector<AttrTest> attrTests;
    std::vector<TalentTest> talentTests;
    // The rows' variable comparisons one after another, so a draw reads them in order.
    std::vector<GameVarCondition> varTests;
    // The attribute kinds the compact rows compare, and their values as ReadRole read them.
    std::vector<int32_t> kinds;
    std::vector<int32_t> kindValues;
};
