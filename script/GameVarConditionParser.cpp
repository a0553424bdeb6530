/*
 * Looks each condition text up by its exact characters and cuts it only on a miss.
 */
#include "script/GameVarConditionParser.h"

GameVarConditionParser& GameVarConditionParser::Instance()
{
    static GameVarConditionParser parser;
    return parser;
}

const GameVarConditionGroup* GameVarConditionParser::Parse(std::string_view str)
{
    if (str.empty()) {
        return nullptr;
    }
    const auto found = vcgs.find(str);
    if (found != vcgs.end()) {
        return found->second.get();
    }
    auto group = std::make_unique<GameVarConditionGroup>(str);
    const GameVarConditionGroup* made = group.get();
    // The map takes ownership; rehashing moves no chain, so `made` stays valid.
    vcgs.emplace(std::string(str), std::move(group));
    return made;
}
