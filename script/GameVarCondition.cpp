#include "script/GameVarCondition.h"

#include "core/CompositeFormat.h"
#include "engine/services/Log.h"
#include "script/GameVarContext.h"
#include "script/IVarValueEscaper.h"
#include "script/IntegerText.h"
#include "script/StatementText.h"

std::optional<GameVarCondition> GameVarCondition::Parse(std::string_view str, bool bOr)
{
    const auto parts = StatementText::Cut(str, kVarCdt_split);
    if (!parts) {
        engine::Log::Error(kiln::CoreModule::CompositeFormat::Format("[{0}]VarCondition无法解析!", str));
        return std::nullopt;
    }
    GameVarCondition cdt;
    cdt.name = std::string(parts->name);
    cdt.op = std::string(parts->op);
    cdt.value = std::string(parts->value);
    cdt.bOr = bOr;
    cdt.valueHasKeyPrefix = IVarValueEscaper::HasKeyPrefix(cdt.value);
    if (!cdt.valueHasKeyPrefix) {
        cdt.valueNumber = IntegerText::Parse(cdt.value);
    }
    return cdt;
}

bool GameVarCondition::MatchCondition(const GameVarContext& context) const
{
    const GameVar* var = FindVar(context);
    if (var == nullptr) {
        return false;
    }
    if (valueHasKeyPrefix) {
        return var->MatchCondition(op, value);
    }
    return var->MatchResolvedCondition(op, GameVar::CompareValue{std::string_view(value), valueNumber});
}

const GameVar* GameVarCondition::FindVar(const GameVarContext& context) const
{
    if (cachedContext != &context || cachedGeneration != context.Generation()) {
        cachedVar = context.GetVar(name);
        cachedContext = &context;
        cachedGeneration = context.Generation();
    }
    return cachedVar;
}
