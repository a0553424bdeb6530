#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/GameVar.h"

// One parsed statement list of an event's `changeVar`: ";"-separated statements "name op value"
// read once, the name to its number among the variable names, the operator to a number and the
// value as a GameVar::ValueText. A statement that cannot be cut is kept as such, so running the
// list stops at it with the same message as ever. Immutable once made.
class GameVarStatementList {
public:
    // One statement of the list.
    struct Statement {
        // The statement as written (for messages).
        std::string text;
        // False when the text holds no operator character.
        bool cut = false;
        std::string name;
        int32_t nameId = 0;
        std::string op;
        GameVar::AssignOp assignOp = GameVar::AssignOp::other;
        GameVar::ValueText value;
    };

    // Parses `str`; every piece between ";" is one statement, the empty text too.
    explicit GameVarStatementList(std::string_view str);
    // Parses one statement.
    static Statement ReadStatement(std::string_view str);

    std::vector<Statement> statements;
};
