/*
 * Cuts a text at each ";" and turns the pieces, in order, into statements whose names and
 * operators are already looked up.
 */
#include "script/GameVarStatementList.h"

#include "script/GameVarContext.h"
#include "script/StatementText.h"

GameVarStatementList::GameVarStatementList(std::string_view str)
{
    while (true) {
        const size_t end = str.find(';');
        statements.push_back(ReadStatement(str.substr(0, end)));
        if (end == std::string_view::npos) {
            return;
        }
        // Skips the ";" itself, so a trailing one leaves an empty text that becomes a last, uncut
        // statement: "x;" gives "x" and "".
        str.remove_prefix(end + 1);
    }
}

GameVarStatementList::Statement GameVarStatementList::ReadStatement(std::string_view str)
{
    Statement statement;
    statement.text = std::string(str);
    const auto parts = StatementText::Cut(str, GameVarContext::kVarSet_split);
    // Only the text is filled in here; nameId keeps its default 0 and means nothing unless cut is
    // true.
    if (!parts) {
        return statement;
    }
    statement.cut = true;
    statement.name = std::string(parts->name);
    statement.nameId = GameVarContext::NameIds().Intern(statement.name);
    statement.op = std::string(parts->op);
    statement.assignOp = GameVar::ToAssignOp(statement.op);
    // Appending to and removing from a list ask for list elements.
    const bool listChange =
        statement.assignOp == GameVar::AssignOp::add || statement.assignOp == GameVar::AssignOp::sub;
    statement.value = GameVar::ValueText::Read(parts->value, listChange);
    return statement;
}
