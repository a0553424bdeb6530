#include "script/GameVarCondition.h"

#include "core/CompositeFormat.h"
#include "engine/Log.h"
#include "script/GameVarContext.h"
#include "script/StatementText.h"

std::optional<GameVarCondition> GameVarCondition::Parse(std::string_view str, bool bOr)
{
    const auto parts = StatementText::Cut(str, kVarCdt_split);
    if (!parts) {
        engine::Log::Error(kiln::CoreModule::CompositeFormat::Format("[{0}]VarCondition无法解析!", str));
        return std::nullopt;
    }
    return GameVarCondition{std::string(parts->name), std::string(parts->op), std::string(parts->value), bOr};
}

bool GameVarCondition::MatchCondition(const GameVarContext& context) const
{
    const GameVar* var = context.GetVar(name);
    return var != nullptr && var->MatchCondition(op, value);
}
