/*
 * Cuts a comparison text into name, operator and value, turns these into numbers once, and later
 * tests them against whichever context is given.
 */
#include "script/GameVarCondition.h"

#include "core/CompositeFormat.h"
#include "engine/services/Log.h"
#include "script/GameVarContext.h"
#include "script/StatementText.h"

std::optional<GameVarCondition> GameVarCondition::Parse(std::string_view str, bool bOr)
{
    std::optional<GameVarCondition> cdt = Read(str, bOr);
    if (!cdt) {
        engine::Log::Error(RefusalText(str));
    }
    return cdt;
}

std::optional<GameVarCondition> GameVarCondition::Read(std::string_view str, bool bOr)
{
    const auto parts = StatementText::Cut(str, kVarCdt_split);
    if (!parts) {
        return std::nullopt;
    }
    GameVarCondition cdt;
    cdt.name = std::string(parts->name);
    cdt.op = std::string(parts->op);
    cdt.value = std::string(parts->value);
    cdt.bOr = bOr;
    // The name gets a number even when no variable has it yet; GameVarContext::PutVar interns the
    // same text, so a variable added later is still found.
    cdt.nameId = GameVarContext::NameIds().Intern(cdt.name);
    cdt.compareOp = GameVar::ToCompareOp(cdt.op);
    // Only "a list holds" (">") and "a list lacks" ("<") ask for list elements.
    const bool listTest = cdt.compareOp == GameVar::CompareOp::gt || cdt.compareOp == GameVar::CompareOp::lt;
    cdt.valueText = GameVar::ValueText::Read(cdt.value, listTest);
    return cdt;
}

std::string GameVarCondition::RefusalText(std::string_view str)
{
    return kiln::CoreModule::CompositeFormat::Format("[{0}]VarCondition无法解析!", str);
}

bool GameVarCondition::MatchCondition(const GameVarContext& context) const
{
    // With no such variable every operator gives false, so "x<5" fails just as "x>5" does, rather
    // than reading x as 0.
    const GameVar* var = context.GetVar(nameId);
    return var != nullptr && var->MatchCondition(compareOp, op, valueText);
}
