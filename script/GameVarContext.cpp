/*
 * Keeps the variables in a vector of owned pointers, with two ways to a position in it: `index` by
 * name text and `slots` by name number. PutVar alone adds or replaces a variable, so it keeps both
 * in step and renews the generation. Parsed statements and conditions already carry name numbers
 * and reach their variable through `slots`.
 */
#include "script/GameVarContext.h"

#include "config/tables/VarTmpl.h"
#include "core/CompositeFormat.h"
#include "engine/services/Log.h"
#include "script/GameVarConditionParser.h"
#include "script/GameVarStatementParser.h"

using kiln::CoreModule::CompositeFormat;

namespace {

// A new value for a context's generation, never given before in this run.
uint64_t NewGeneration()
{
    static uint64_t last = 0;
    return ++last;
}

}  // namespace

GameVarContext::GameVarContext(IVarValueEscaper* escaper) : generation(NewGeneration()), escaper(escaper) {}

void GameVarContext::LoadVarTmpls()
{
    for (const auto& row : config::export_::excel::VarTmpl::configs) {
        auto var = std::make_unique<GameVar>(*row, escaper);
        GameVar* made = var.get();
        // Stored before InitValue, so a refused initial value still leaves the variable in the
        // context; `made` stays valid because only the owning pointer moves.
        PutVar(std::move(var));
        if (const auto message = made->InitValue()) {
            engine::Log::Error(CompositeFormat::Format("变量[{0}]值初始化错误!{1}", made->name, *message));
        }
    }
}

void GameVarContext::ClearValue()
{
    // In the order the names first came: an initial value that reads another variable sees
    // that variable's new value when it comes earlier, its old one when it comes later.
    for (const std::unique_ptr<GameVar>& var : vars) {
        var->InitValue();
    }
}

GameVar* GameVarContext::GetVar(std::string_view varName)
{
    const auto found = index.find(varName);
    return found == index.end() ? nullptr : vars[found->second].get();
}

const GameVar* GameVarContext::GetVar(std::string_view varName) const
{
    const auto found = index.find(varName);
    return found == index.end() ? nullptr : vars[found->second].get();
}

std::optional<std::string> GameVarContext::SetVar(std::string_view str)
{
    return Run(GameVarStatementList::ReadStatement(str));
}

std::optional<std::string> GameVarContext::SetVars(std::string_view str)
{
    return SetVars(GameVarStatementParser::Instance().Parse(str));
}

std::optional<std::string> GameVarContext::SetVars(const GameVarStatementList& list)
{
    for (const GameVarStatementList::Statement& statement : list.statements) {
        // Nothing is rolled back: when the second of three statements fails, the first stays
        // applied and the third never runs.
        if (const auto message = Run(statement)) {
            return CompositeFormat::Format("{0}[{1}]", statement.text, *message);
        }
    }
    return std::nullopt;
}

std::optional<std::string> GameVarContext::Run(const GameVarStatementList::Statement& statement)
{
    if (!statement.cut) {
        return std::string("无法解析!");
    }
    if (GameVar* var = GetVar(statement.nameId)) {
        return var->SetValue(statement.assignOp, statement.op, statement.value);
    }
    auto var = std::make_unique<GameVar>(statement.name, GameVar::VarType::_auto, std::nullopt, escaper);
    // Assigned before PutVar, so a refused first assignment leaves no variable behind and the
    // generation unchanged.
    if (auto message = var->SetValue(statement.assignOp, statement.op, statement.value)) {
        return message;
    }
    PutVar(std::move(var));
    return std::nullopt;
}

TextIdTable& GameVarContext::NameIds()
{
    static TextIdTable table;
    return table;
}

void GameVarContext::ForgetParsedTexts()
{
    // Parsed chains and lists carry numbers from both tables, so they must go too; a kept one
    // could hold a number later given to another text.
    GameVarConditionParser::Instance().ForgetAll();
    GameVarStatementParser::Instance().ForgetAll();
    NameIds().Clear();
    GameVar::ElementIds().Clear();
}

bool GameVarContext::MatchVarsCondition(std::string_view varscdt) const
{
    if (varscdt.empty()) {
        return true;
    }
    const GameVarConditionGroup* group = GameVarConditionParser::Instance().Parse(varscdt);
    // A text whose comparisons all failed to cut gives an empty chain, which also holds.
    return group == nullptr || group->MatchCondition(*this);
}

void GameVarContext::PutVar(std::unique_ptr<GameVar> var)
{
    generation = NewGeneration();
    const auto nameId = static_cast<size_t>(NameIds().Intern(var->name));
    // Name numbers are shared by all contexts, so this one may skip some: number 7 with 3 slots
    // grows them to 8, and slots 3 to 6 stay -1.
    if (nameId >= slots.size()) {
        slots.resize(nameId + 1, -1);
    }
    const auto found = index.find(std::string_view(var->name));
    if (found != index.end()) {
        // The old variable is destroyed here, which ends the life of pointers GetVar gave for it;
        // its position and index entry stay.
        vars[found->second] = std::move(var);
        slots[nameId] = static_cast<int32_t>(found->second);
        return;
    }
    slots[nameId] = static_cast<int32_t>(vars.size());
    index.emplace(var->name, vars.size());
    vars.push_back(std::move(var));
}
