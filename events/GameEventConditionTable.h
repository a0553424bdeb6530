#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "config/tables/EventTmpl.h"
#include "script/GameVarCondition.h"

class GameData;
class GameVarConditionGroup;
class GameVarContext;

// The conditions of one group's events, read out of the event rows once (when the tables are
// loaded) into flat arrays kept with the group, so a draw tests them without visiting the rows
// themselves. A row's attribute triples and talent pairs are checked when it is added; a row
// whose lists are malformed (a length that does not divide, an unknown comparison code) is
// tested through the role model's own row tests instead, which report the configuration error
// at the moment they always did. The variable condition is parsed when the row is added and its comparisons
// copied beside the others' (the parsed chain is still asked once, at the row's first test, to log what it
// could not cut). Each attribute kind the rows compare is read from the role once per draw
// (ReadRole), not once per comparison, and the rows whose attribute ranges cannot all hold for
// the values read are left out of the draw at once: for each kind, the values where a row's
// range begins or ends cut the number line into pieces, and each piece keeps the set of rows
// that hold anywhere on it, so a draw finds its candidates with one search and a few words of
// bits per kind. Leaving those rows out changes nothing: their attribute test comes first and
// fails without a word. The comparisons of an "&&" chain, from its first up to the first that
// is not plain, are also kept as plain tests: a number range an integer variable must lie in,
// an element a list must hold or lack. A draw runs them straight on the variables; while each
// variable is of the kind its test reads (where the comparison says nothing to the log either),
// their answer is the chain's, and otherwise the chain is asked as it stands.
class GameEventConditionTable {
public:
    using EventTmpl = config::export_::excel::EventTmpl;

    // Appends the conditions of `evt`, which must outlive the table (the group keeps it).
    void Add(const EventTmpl& evt);
    // Appends to `matches`, in row order, the rows whose attribute, variable and talent
    // conditions hold for the role (tested in that order), and returns the sum of their weights.
    int64_t AppendMatches(GameData& gameData, std::vector<size_t>& matches);
    // The number of rows.
    size_t Size() const { return rows.size(); }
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
    // A variable the plain tests read, as the draw in progress found it: missing, read as an
    // integer (its value), read as a list, or of another kind.
    enum class VarKind : uint8_t { missing, integer, list, other };
    // A plain comparison: an integer variable's value must lie in min..max, or (a test of a
    // list) the list must hold the element numbered `min` (lack it when `held` is false).
    struct VarTest {
        // The slot of the variable's name number in `varNames`.
        uint32_t varSlot;
        int32_t min;
        int32_t max;
        // The kind the test reads: integer or list.
        VarKind kind;
        bool held;
    };
    // What a row's plain tests found: one failed, all held, or a variable of another kind
    // (or another reading) stopped them.
    enum class Plain : uint8_t { failed, held, unknown };
    struct VarRead {
        const GameVar* var;
        int32_t value;
        VarKind kind;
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
        // Its plain tests in `plainTests`; `plainWhole` when they are the whole chain.
        uint32_t plainBegin;
        uint32_t plainEnd;
        bool plainWhole;
        int32_t weight;
        // The lists were read out whole; otherwise the row is tested through the role model.
        bool compact;
    };

    // Reads the role's values of the attribute kinds the rows compare and finds the candidates,
    // the rows whose attribute ranges all hold for them (every row tested through the role
    // model is one); a draw starts with it.
    void ReadRole(const GameData& gameData);
    // Whether the conditions of candidate `row` hold for the role (a compact candidate's
    // attribute ranges hold for the values ReadRole read; a row tested through the role model
    // reads them again).
    bool Match(const Row& row, GameData& gameData) const;
    // Reads the attribute triples and talent pairs of `evt` into `row`; false when malformed.
    bool ReadLists(const EventTmpl& evt, Row& row);
    // The slot of `attrType` in `kinds`, added when it has none.
    uint32_t KindSlot(int32_t attrType);
    // The test of a triple whose comparison code is known.
    AttrTest MakeAttrTest(int32_t attrType, int32_t cdtType, int32_t value);
    // The values `value` compared by code 0 to 4 (==, >, <, >=, <=) lets through, as min..max.
    static std::pair<int32_t, int32_t> RangeOf(int32_t cdtType, int32_t value);
    // Reads the plain tests of the row's variable condition.
    void ReadPlainTests(Row& row);
    // The plain test of a comparison, or absent.
    std::optional<VarTest> PlainTestOf(const GameVarCondition& cdt);
    // The slot of a variable's name number in `varNames`, added when it has none.
    uint32_t VarSlot(int32_t nameId);
    // Reads the variables the plain tests read into `varReads`; a draw starts with it.
    void ReadVariables(const GameVarContext& context);
    // Runs the row's plain tests in order on what ReadVariables read.
    Plain MatchPlain(const Row& row) const;
    // The pieces of one attribute kind: piece p holds the values from starts[p] to the next
    // start less one (the last one to the largest value), and the rows that hold anywhere on
    // it are the set bits of rowSets[p * words] onwards.
    struct Pieces {
        std::vector<int32_t> starts;
        std::vector<uint64_t> rowSets;
    };
    // Cuts every kind's number line into pieces for the rows added so far.
    void BuildPieces();
    Pieces MakePieces(uint32_t kindSlot) const;
    // The values of `kindSlot` for which row `row` can hold: empty when min > max.
    std::pair<int32_t, int32_t> RangeOf(const Row& row, uint32_t kindSlot) const;
    // The compact lists of a row that was read out whole.
    bool MatchTalents(const Row& row, const GameData& gameData) const;
    bool MatchVarCondition(const Row& row, const GameData& gameData) const;
    // The row's variable condition asked as it stands: whole while what it could not cut is
    // still to be logged (its first test), otherwise its copied comparisons.
    bool MatchChain(const Row& row, const GameVarContext& context) const;

    std::vector<Row> rows;
    std::vector<AttrTest> attrTests;
    std::vector<TalentTest> talentTests;
    // The rows' variable comparisons one after another, so a draw reads them in order.
    std::vector<GameVarCondition> varTests;
    std::vector<VarTest> plainTests;
    // The variables the plain tests read, by name number, and how the draw in progress found
    // them (no variable changes while a group draws).
    std::vector<int32_t> varNames;
    std::vector<VarRead> varReads;
    // The attribute kinds the compact rows compare, and their values as ReadRole read them.
    std::vector<int32_t> kinds;
    std::vector<int32_t> kindValues;
    // Per kind of `kinds`, its pieces (made again after rows were added); the candidates of the
    // draw in progress, a bit per row in `words` words.
    std::vector<Pieces> pieces;
    std::vector<uint64_t> candidates;
    size_t words = 0;
    bool piecesBuilt = false;
};
