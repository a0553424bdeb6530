#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "script/GameVarStatementList.h"
#include "script/TextHash.h"

// Parses statement lists once and keeps every parsed list for the rest of the run, so an
// event's `changeVar` is cut once however often the event runs.
class GameVarStatementParser {
public:
    static GameVarStatementParser& Instance();

    // The parsed list of `str`. The list lives as long as the parser.
    const GameVarStatementList& Parse(std::string_view str);

    // ---- For programs that feed endless distinct texts (fuzz targets); the game never calls
    // this, its data bounds the cache.
    // Forgets every parsed list; lists handed out before are gone with them.
    void ForgetAll() { lists.clear(); }

private:
    GameVarStatementParser() = default;

    // Parsed lists by their exact text; entries are never removed or replaced.
    std::unordered_map<std::string, std::unique_ptr<GameVarStatementList>, TextHash, std::equal_to<>> lists;
};
