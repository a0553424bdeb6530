/*
 * Looks a text up among the lists already parsed and parses it only on a miss.
 */
#include "script/GameVarStatementParser.h"

GameVarStatementParser& GameVarStatementParser::Instance()
{
    static GameVarStatementParser parser;
    return parser;
}

const GameVarStatementList& GameVarStatementParser::Parse(std::string_view str)
{
    const auto found = lists.find(str);
    if (found != lists.end()) {
        return *found->second;
    }
    auto list = std::make_unique<GameVarStatementList>(str);
    // The list sits on the heap, so this reference outlives the move and later rehashes.
    const GameVarStatementList& made = *list;
    lists.emplace(std::string(str), std::move(list));
    return made;
}
