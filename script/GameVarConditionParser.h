#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "script/GameVarConditionGroup.h"
#include "script/TextHash.h"

// Parses condition texts once and keeps every parsed chain for the rest of the run, so each
// distinct text is cut (and its faults logged) only once however often it is tested.
class GameVarConditionParser {
public:
    static GameVarConditionParser& Instance();

    // The parsed chain of `str`, or null for the empty text. The chain lives as long as the
    // parser.
    const GameVarConditionGroup* Parse(std::string_view str);

    // ---- For programs that feed endless distinct texts (fuzz targets); the game never calls
    // these, its data bounds the cache.
    // The number of parsed chains kept.
    size_t CachedCount() const { return vcgs.size(); }
    // Forgets every parsed chain; chains handed out before are gone with them.
    void ForgetAll() { vcgs.clear(); }

private:
    GameVarConditionParser() = default;

    // Parsed chains by their exact text; entries are never removed or replaced.
    std::unordered_map<std::string, std::unique_ptr<GameVarConditionGroup>, TextHash, std::equal_to<>> vcgs;
};
