/*
 * Picks the events whose conditions a role meets, using bit sets to discard rows early and flat
 * arrays to test the rest. Add appends a row's tests to shared arrays, where the row keeps only
 * begin and end positions, and marks the pieces as out of date. AppendMatches calls ReadRole,
 * which rebuilds the pieces if needed, reads variables and attributes and leaves a set of
 * candidate rows, and then runs Match on each of them. ReadRole has to come first in every draw:
 * Match relies on the variables it read and does not test a compact row's attribute ranges again.
 */
#include "events/GameEventConditionTable.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "role/GameData.h"
#include "script/GameVarConditionGroup.h"
#include "script/GameVarConditionParser.h"

namespace {

// The comparison codes an attribute triple may use.
bool IsKnownComparison(int32_t cdtType)
{
    // RangeOf treats a code it has no case for as equality, so codes outside this range must be
    // stopped here.
    return cdtType >= 0 && cdtType <= 4;
}

}  // namespace

void GameEventConditionTable::Add(const EventTmpl& evt)
{
    Row row{};
    row.evt = &evt;
    row.weight = evt.eventGroupIdWeight;
    // These sizes let a malformed row be undone: ReadLists may have appended tests for several
    // good triples before it meets a bad one.
    const size_t attrStart = attrTests.size();
    const size_t talentStart = talentTests.size();
    row.compact = ReadLists(evt, row);
    if (!row.compact) {
        attrTests.resize(attrStart);
        talentTests.resize(talentStart);
        row.attrBegin = row.attrEnd = row.talentBegin = row.talentEnd = 0;
    }
    const std::optional<std::string>& text = evt.varCdt;
    // Without a text the condition is null, which MatchVarCondition takes as holding.
    row.varCondition = text && !text->empty() ? GameVarConditionParser::Instance().Parse(*text) : nullptr;
    row.varBegin = static_cast<uint32_t>(varTests.size());
    if (row.varCondition != nullptr) {
        varTests.insert(varTests.end(), row.varCondition->cdts.begin(), row.varCondition->cdts.end());
    }
    row.varEnd = static_cast<uint32_t>(varTests.size());
    // Must follow the copying above, since it reads the row's comparisons from varTests between
    // varBegin and varEnd.
    ReadPlainTests(row);
    rows.push_back(row);
    // The row sets have no bit for the new row yet, so the next draw has to make them again.
    piecesBuilt = false;
}

void GameEventConditionTable::ReadRole(const GameData& gameData)
{
    if (!piecesBuilt) {
        BuildPieces();
    }
    ReadVariables(gameData.GetVarContext());
    kindValues.resize(kinds.size());
    // Every row starts as a candidate and each kind strikes some out. The last word keeps only the
    // bits of existing rows: 70 rows need 2 words, and the second becomes (1 << 6) - 1, six bits.
    // When the count divides by 64 the mask would come out as 0 and clear a full word, and with no
    // rows there is no last word, so both cases skip it.
    candidates.assign(words, ~uint64_t{0});
    if (rows.size() % 64 != 0) {
        candidates.back() = (uint64_t{1} << (rows.size() % 64)) - 1;
    }
    for (size_t i = 0; i < kinds.size(); ++i) {
        kindValues[i] = gameData.GetAttrValue(kinds[i]);
        const Pieces& kind = pieces[i];
        // Finds the last start not above the value. With starts at the smallest integer, 10 and
        // 21, a value of 15 finds 21 at index 2 and so lies in piece 1. The first start is the
        // smallest integer, so the subtraction never goes below 0.
        const auto piece =
            static_cast<size_t>(std::upper_bound(kind.starts.begin(), kind.starts.end(), kindValues[i]) -
                                kind.starts.begin() - 1);
        const uint64_t* rowSet = kind.rowSets.data() + piece * words;
        for (size_t w = 0; w < words; ++w) {
            candidates[w] &= rowSet[w];
        }
    }
}

int64_t GameEventConditionTable::AppendMatches(GameData& gameData, std::vector<size_t>& matches)
{
    ReadRole(gameData);
    int64_t totalWeight = 0;
    for (size_t w = 0; w < words; ++w) {
        // Visits the set bits from lowest to highest, which keeps the matches in row order; bits &
        // (bits - 1) clears the lowest one. Bit 6 of word 1 is row 70.
        for (uint64_t bits = candidates[w]; bits != 0; bits &= bits - 1) {
            const size_t index = w * 64 + static_cast<size_t>(std::countr_zero(bits));
            if (Match(rows[index], gameData)) {
                matches.push_back(index);
                totalWeight += rows[index].weight;
            }
        }
    }
    return totalWeight;
}

void GameEventConditionTable::BuildPieces()
{
    // Rounds up to whole words, so 70 rows give 2. It is set before the loop because MakePieces
    // sizes its row sets by it.
    words = (rows.size() + 63) / 64;
    pieces.clear();
    for (uint32_t slot = 0; slot < kinds.size(); ++slot) {
        pieces.push_back(MakePieces(slot));
    }
    piecesBuilt = true;
}

GameEventConditionTable::Pieces GameEventConditionTable::MakePieces(uint32_t kindSlot) const
{
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    Pieces made;
    // Starting at the smallest integer gives every possible value a piece.
    made.starts.push_back(kMin);
    std::vector<std::pair<int32_t, int32_t>> ranges;
    for (const Row& row : rows) {
        ranges.push_back(RangeOf(row, kindSlot));
        const auto [min, max] = ranges.back();
        // An empty range adds no starts here and no bits below, so its row is never a candidate. A
        // range that reaches the largest value has no start after it, as max + 1 would overflow.
        if (min <= max) {
            made.starts.push_back(min);
            if (max < kMax) {
                made.starts.push_back(max + 1);
            }
        }
    }
    // Ranges 10..20 for row 0 and 15..largest for row 1 give the starts smallest, 10, 15 and 21,
    // and the pieces then hold no row, row 0, both rows, and row 1. Duplicates are dropped because
    // lower_bound and the lookup need one piece per start.
    std::sort(made.starts.begin(), made.starts.end());
    made.starts.erase(std::unique(made.starts.begin(), made.starts.end()), made.starts.end());
    made.rowSets.assign(made.starts.size() * words, 0);
    for (size_t r = 0; r < ranges.size(); ++r) {
        const auto [min, max] = ranges[r];
        if (min > max) {
            continue;
        }
        // The range's ends are starts of pieces, so the pieces inside it follow each other.
        auto piece = static_cast<size_t>(std::lower_bound(made.starts.begin(), made.starts.end(), min) -
                                         made.starts.begin());
        // Looking at a piece's start is enough: max + 1 is itself a start, so no piece reaches
        // across the end of the range.
        for (; piece < made.starts.size() && (max == kMax || made.starts[piece] <= max); ++piece) {
            made.rowSets[piece * words + r / 64] |= uint64_t{1} << (r % 64);
        }
    }
    return made;
}

std::pair<int32_t, int32_t> GameEventConditionTable::RangeOf(const Row& row, uint32_t kindSlot) const
{
    int32_t min = std::numeric_limits<int32_t>::min();
    int32_t max = std::numeric_limits<int32_t>::max();
    // The full range puts the row in every piece, so it stays a candidate on each draw and Match
    // can hand it to the role model.
    if (!row.compact) {
        return {min, max};
    }
    for (uint32_t i = row.attrBegin; i < row.attrEnd; ++i) {
        if (attrTests[i].kindSlot == kindSlot) {
            // Several triples on one kind must all hold, so their ranges are intersected: above 5
            // and at most 20 gives 6..20, while above 5 and below 3 gives 6..2, which is empty. A
            // kind the row does not test keeps the full range.
            min = std::max(min, attrTests[i].min);
            max = std::min(max, attrTests[i].max);
        }
    }
    return {min, max};
}

inline bool GameEventConditionTable::Match(const Row& row, GameData& gameData) const
{
    if (!row.compact) {
        // Both branches test the variables before the talents, and a condition that fails keeps
        // the later ones from being asked.
        return gameData.MatchAttrCondition(*row.evt) && MatchVarCondition(row, gameData) &&
               gameData.MatchTalentCondition(*row.evt);
    }
    // A compact candidate's attribute ranges hold: ReadRole found it so.
    return MatchVarCondition(row, gameData) && MatchTalents(row, gameData);
}

// On false, tests may already have been appended and the row's end positions not set; Add cuts the
// arrays back and zeroes the positions. An absent list leaves begin equal to end and so tests
// nothing.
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

// Slots are positions stored in the attribute tests and shared by the values and pieces, so kinds
// may only be appended to, never reordered.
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
    const auto [min, max] = RangeOf(cdtType, value);
    return AttrTest{KindSlot(attrType), min, max};
}

std::pair<int32_t, int32_t> GameEventConditionTable::RangeOf(int32_t cdtType, int32_t value)
{
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // Strict comparisons move the bound by one, as the values are integers: code 1 with 5 gives
    // 6..largest, code 4 with 5 gives smallest..5. Where that step would overflow, a range with
    // min above max is returned, which lets nothing through.
    switch (cdtType) {
        case 1:
            // Nothing is greater than the largest value: the empty range.
            return value == kMax ? std::pair{kMax, kMin} : std::pair{value + 1, kMax};
        case 2:
            return value == kMin ? std::pair{kMax, kMin} : std::pair{kMin, value - 1};
        case 3:
            return {value, kMax};
        case 4:
            return {kMin, value};
        default:
            return {value, value};
    }
}

void GameEventConditionTable::ReadPlainTests(Row& row)
{
    row.plainBegin = static_cast<uint32_t>(plainTests.size());
    row.plainWhole = false;
    const GameVarCondition* cdts = varTests.data() + row.varBegin;
    const size_t count = row.varEnd - row.varBegin;
    // Only an "&&" chain (or a single comparison) asks every comparison to hold.
    if (count <= 1 || !cdts[0].bOr) {
        size_t plain = 0;
        while (plain < count) {
            const std::optional<VarTest> test = PlainTestOf(cdts[plain]);
            // Stops at the first comparison that is not plain instead of skipping it: a later
            // plain test could otherwise fail the row before the comparison in between was asked.
            if (!test) {
                break;
            }
            plainTests.push_back(*test);
            ++plain;
        }
        row.plainWhole = plain == count;
    }
    row.plainEnd = static_cast<uint32_t>(plainTests.size());
}

uint32_t GameEventConditionTable::VarSlot(int32_t nameId)
{
    const auto found = std::find(varNames.begin(), varNames.end(), nameId);
    if (found != varNames.end()) {
        return static_cast<uint32_t>(found - varNames.begin());
    }
    varNames.push_back(nameId);
    return static_cast<uint32_t>(varNames.size() - 1);
}

std::optional<GameEventConditionTable::VarTest> GameEventConditionTable::PlainTestOf(
    const GameVarCondition& cdt)
{
    const GameVar::ValueText& value = cdt.Value();
    const GameVar::CompareOp op = cdt.CompareOp();
    // An absent result ends the row's plain tests in ReadPlainTests and leaves the comparison to
    // the chain.
    if (value.mayBeKey || op == GameVar::CompareOp::other) {
        return std::nullopt;
    }
    if (value.number) {
        // The operators are in the order of the attribute comparison codes.
        const auto [min, max] = RangeOf(static_cast<int32_t>(op), *value.number);
        return VarTest{VarSlot(cdt.NameId()), min, max, VarKind::integer, false};
    }
    // On a list, greater asks that the element be held and less that it be lacking. The element
    // number travels in min, and max is unused.
    if (value.elementId && (op == GameVar::CompareOp::gt || op == GameVar::CompareOp::lt)) {
        return VarTest{VarSlot(cdt.NameId()), *value.elementId, 0, VarKind::list,
                       op == GameVar::CompareOp::gt};
    }
    return std::nullopt;
}

void GameEventConditionTable::ReadVariables(const GameVarContext& context)
{
    varReads.resize(varNames.size());
    for (size_t i = 0; i < varNames.size(); ++i) {
        const GameVar* var = context.GetVar(varNames[i]);
        VarRead& read = varReads[i];
        // The entries live on between draws, so each is overwritten in full before its kind is
        // decided.
        read = VarRead{var, 0, VarKind::missing};
        if (var == nullptr) {
            continue;
        }
        // Asked before the type is looked at, so a variable that shows an integer counts as one
        // whatever its varType.
        if (const std::optional<int32_t> number = var->ShownInteger()) {
            read.kind = VarKind::integer;
            read.value = *number;
        } else if (var->varType == GameVar::VarType::_list ||
                   (var->varType == GameVar::VarType::_auto && var->ListValue())) {
            // A list, or an auto variable holding one.
            read.kind = VarKind::list;
        } else {
            read.kind = VarKind::other;
        }
    }
}

inline GameEventConditionTable::Plain GameEventConditionTable::MatchPlain(const Row& row) const
{
    const VarTest* const end = plainTests.data() + row.plainEnd;
    for (const VarTest* test = plainTests.data() + row.plainBegin; test != end; ++test) {
        const VarRead& read = varReads[test->varSlot];
        if (read.kind != test->kind) {
            // A missing variable fails the comparison; one of another kind leaves it to the chain.
            return read.kind == VarKind::missing ? Plain::failed : Plain::unknown;
        }
        // A variable without a list value counts as lacking the element, so a test with held false
        // passes on it. For integers both ends of the range are included.
        const bool holds = test->kind == VarKind::list
                               ? (read.var->ListValue() && read.var->HoldsElement(test->min)) == test->held
                               : read.value >= test->min && read.value <= test->max;
        if (!holds) {
            return Plain::failed;
        }
    }
    // Also reached when the row has no plain tests, which is why the caller looks at plainWhole
    // before taking this as the answer.
    return Plain::held;
}

inline bool GameEventConditionTable::MatchTalents(const Row& row, const GameData& gameData) const
{
    for (uint32_t i = row.talentBegin; i < row.talentEnd; ++i) {
        const TalentTest& test = talentTests[i];
        if (gameData.roleAttr.ExistedTalent(test.talentId) != test.mustHave) {
            return false;
        }
    }
    return true;
}

inline bool GameEventConditionTable::MatchVarCondition(const Row& row, const GameData& gameData) const
{
    if (row.varCondition == nullptr) {
        return true;
    }
    // Until the condition has logged what it could not cut, the plain tests are passed over, as a
    // quick failure here would keep the chain from being asked.
    const Plain plain = row.varCondition->RefusalsLogged() ? MatchPlain(row) : Plain::unknown;
    if (plain == Plain::failed) {
        return false;
    }
    // Held plain tests settle the matter only when they cover the whole chain. Otherwise the chain
    // is asked from its first comparison, including those that were just found to hold.
    return (plain == Plain::held && row.plainWhole) || MatchChain(row, gameData.GetVarContext());
}

bool GameEventConditionTable::MatchChain(const Row& row, const GameVarContext& context) const
{
    if (!row.varCondition->RefusalsLogged()) {
        return row.varCondition->MatchCondition(context);
    }
    // The row's comparisons lie next to each other in varTests, so a pointer and a count are
    // enough to pass them on.
    return GameVarConditionGroup::MatchChain(varTests.data() + row.varBegin, row.varEnd - row.varBegin,
                                             context);
}
