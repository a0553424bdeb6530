/*
 * Plays lives through the shared GameData and one GameLife that is built in the constructor and
 * reused. ResolveTalents fills the talent selection first; PlayLife then creates the role, places
 * points and loops over presses and option clicks until the life ends or is abandoned. The ended
 * life stays in GameData, so EndOfLife has to read it before another role is created. The
 * resulting summary feeds CountEndOfLife and then ConcludeLife, which needs the final merit
 * figures. Refusals travel as optional texts, where absent means success.
 */
#include "tools/lotusreach-sim/LifeSimulator.h"

#include <algorithm>

#include "config/tables/ConfigDataTools.h"
#include "config/tables/RoleTalent.h"
#include "core/CompositeFormat.h"
#include "engine/scene/ErrorBoundary.h"
#include "engine/services/Log.h"
#include "engine/services/LogCapture.h"
#include "events/GameEventHelper.h"
#include "role/GameData.h"
#include "role/PlayerRecords.h"

using kiln::CoreModule::CompositeFormat;

namespace {

// The creation screen's limit and refusals.
constexpr size_t kMaxTalents = 5;
constexpr std::string_view kTalentRepeated = "选择重复!";
constexpr std::string_view kTooManyTalents = "最多可以选取5条天赋";
constexpr std::string_view kNotEnoughMerits = "功德点数不足,无法开启所选天赋!";

}  // namespace

// Options and writer are held by reference and the statistics by plain pointer, so all three must
// outlive the simulator. The statistics may be null.
LifeSimulator::LifeSimulator(const SimOptions& options, MessageWriter& writer, SimStatistics* statistics)
    : options(options), writer(writer), statistics(statistics)
{
    // An error logged while the configuration loads is that load failing (a table that cannot
    // be read throws, as it does when the game starts), which the program reports as its one
    // line (so the log keeps quiet).
    engine::LogCapture capture(true);
    engine::ErrorBoundary::Run("LoadAllConfigs", [] { GameEventHelper::LoadAllConfigs(); });
    const std::vector<std::string> errors = capture.Texts(engine::LogLevel::Error);
    // Construction goes on after a failed load, so the caller has to look at LoadFailure before
    // playing anything. Only the first error is kept.
    if (!errors.empty()) {
        loadFailure = errors.front();
    }
    gameLife = std::make_unique<GameLife>();
    gameLife->SetMessageSink(&writer);
    gameLife->SetObserver(statistics);
}

// Ids are taken in the order given, so the first bad one decides the message. Merits are not
// compared here, since the total changes from life to life; CreateRole does that each time.
std::optional<std::string> LifeSimulator::ResolveTalents()
{
    // Clearing first lets this be called again. After a refusal the rows accepted before the bad
    // id remain, so the selection is then only partial.
    talents.clear();
    for (const int id : options.talents) {
        RoleAttributes::TalentRow row = config::export_::excel::RoleTalent::Find(id);
        if (!row) {
            return CompositeFormat::Format("no talent of id {0}", id);
        }
        if (std::optional<std::string> refusal = AddTalent(talents, row)) {
            return refusal;
        }
    }
    return std::nullopt;
}

std::optional<std::string> LifeSimulator::AddTalent(std::vector<TalentRow>& selection, const TalentRow& row)
{
    // Tested before the limit: with five talents chosen, picking one of them again reports the
    // repetition, not the full selection.
    if (std::find(selection.begin(), selection.end(), row) != selection.end()) {
        return std::string(kTalentRepeated);
    }
    if (selection.size() >= kMaxTalents) {
        return std::string(kTooManyTalents);
    }
    selection.push_back(row);
    return std::nullopt;
}

// Each row is dereferenced, so a selection must hold no empty row; ResolveTalents turns those away
// before adding them.
int LifeSimulator::TalentCost(const std::vector<TalentRow>& selection)
{
    int cost = 0;
    for (const TalentRow& row : selection) {
        cost += row->costMerit;
    }
    return cost;
}

std::optional<std::string> LifeSimulator::CheckMerits(const std::vector<TalentRow>& selection)
{
    // The total is read as the rules read it (so a life that buys talents is known to depend
    // on the total it starts with); nothing bought costs nothing.
    if (!selection.empty() &&
        TalentCost(selection) > GameData::Instance().GetAttrValue(AttrEntryShowType::role_merits)) {
        // A cost equal to the total passes: with 30 merits a selection costing 30 is accepted and
        // one costing 31 is refused.
        return std::string(kNotEnoughMerits);
    }
    return std::nullopt;
}

LifeSimulator::LifeEnd LifeSimulator::PlayLife(int life)
{
    writer.SetLife(life);
    LifeEnd end;
    if ((end.refusal = CreateRole())) {
        return end;
    }
    PlaceAllocation();
    GameData& gameData = GameData::Instance();
    OpenMainScreen();
    int presses = 0;
    while (true) {
        // Option clicks count as presses too. The test comes before the press, so with a limit of
        // 3 three rounds are played and the fourth pass gives up.
        if (presses >= options.maxPresses) {
            // A life that never ends (a chain or options in a loop) is a fault of the data: an
            // error, so the run's status says there is something to look into.
            engine::Log::Error(
                CompositeFormat::Format("life {0} abandoned after {1} presses", life, presses));
            // The next life is played by the same GameLife, so the executor is not left holding
            // this life's unfinished events.
            gameLife->EventExecutor().Clear();
            end.abandoned = true;
            return end;
        }
        ++presses;
        if (statistics != nullptr) {
            statistics->OnPress();
        }
        // Read before the press on purpose. If press 80 ends the life, this was still false, so
        // the loop goes round again; press 81 finds it true, is still made, and only then does the
        // life return.
        const bool ended = gameData.IsLifeEnd();
        const std::vector<int> openOptions = OpenOptions();
        if (!openOptions.empty()) {
            ++end.optionsClicked;
            const int option = ChooseOption(openOptions);
            if (statistics != nullptr) {
                statistics->OnOptionClicked(option);
            }
            ClickOption(option);
            // A click takes the whole round without advancing the year. Options that the click
            // itself opens are found on the next pass.
            continue;
        }
        PressNextYear();
        if (ended) {
            return end;
        }
    }
}

void LifeSimulator::CountEndOfLife(const LifeSummary& summary, const LifeEnd& end)
{
    if (statistics != nullptr) {
        // The const operator[] of the JSON library does not check for a missing key, so the
        // summary must hold all of these names.
        statistics->OnLifeEnded(summary.values["age"].get<int>(), summary.values["realm"].get<int>(),
                                end.optionsClicked, end.abandoned,
                                summary.values["talents"].get<std::vector<int>>());
        if (!end.abandoned) {
            // The unlocks come from the shared records, not from the summary, so this has to run
            // before another life is played.
            statistics->OnAchievementsMet(PlayerRecords::Instance().LifeUnlocks());
        }
    }
}

void LifeSimulator::ConcludeLife(int life, const LifeSummary& summary, const LifeEnd& end)
{
    if (end.abandoned) {
        return;
    }
    if (statistics != nullptr) {
        statistics->OnLifeMerits(summary.values["loopMerits"].get<int>());
    }
    // WriteLine would drop the text for this format anyway; testing here saves building it.
    if (options.format != SimOptions::OutputFormat::none) {
        writer.WriteLine(SummaryLine(life, summary, options.format));
    }
}

std::optional<std::string> LifeSimulator::CreateRole()
{
    return CreateRole(options.surname, options.name, options.sex, talents);
}

std::optional<std::string> LifeSimulator::CreateRole(const std::optional<std::string>& surname,
                                                     const std::optional<std::string>& name, int sex,
                                                     const std::vector<TalentRow>& selection)
{
    GameData& gameData = GameData::Instance();
    // Checked before any name is drawn, so a selection that is too dear uses up no random numbers.
    if (std::optional<std::string> refusal = CheckMerits(selection)) {
        return refusal;
    }
    const int cost = TalentCost(selection);
    using config::export_::excel::ConfigDataTools;
    // The order surname, sex, given name is part of what a seed reproduces: swapping these calls
    // would hand the random values to different draws and change the lives.
    const std::string surnameText = surname ? *surname : ConfigDataTools::RandomSurname();
    // A drawn given name and the role's sex are one draw.
    const int roleSex = name ? sex : ConfigDataTools::RandomSex(sex);
    const std::string nameText = name ? *name : ConfigDataTools::RandomShortName(roleSex);
    if (std::optional<std::string> refusal =
            gameData.InitRoleData(surnameText, nameText, roleSex, selection)) {
        return refusal;
    }
    // Paid only once the role exists, so a refusal from InitRoleData costs no merits.
    gameData.ReduceMerits(cost);
    return std::nullopt;
}

void LifeSimulator::OpenMainScreen()
{
    engine::ErrorBoundary::Run("Begin", [&] { gameLife->Begin(); });
}

std::vector<int> LifeSimulator::OpenOptions() const
{
    const GameEventExecutor& executor = gameLife->EventExecutor();
    // Options left over from the last event do not count once the life has ended; otherwise
    // PlayLife would click them instead of making its closing press.
    if (GameData::Instance().IsLifeEnd() || executor.currentEvent == nullptr) {
        return {};
    }
    return executor.currentOptionsEventId;
}

const GameEventExecutor::EventPtr& LifeSimulator::CurrentEvent() const
{
    // This refers to the executor's own field, so what the caller sees changes when the executor
    // moves on to another event.
    return gameLife->EventExecutor().currentEvent;
}

void LifeSimulator::PressNextYear()
{
    engine::ErrorBoundary::Run("OnNextYearClicked", [&] { gameLife->OnNextYearClicked(); });
}

void LifeSimulator::ClickOption(int option)
{
    engine::ErrorBoundary::Run("OnEventChatItemOptionClicked",
                               [&] { gameLife->OnEventChatItemOptionClicked(option); });
}

int LifeSimulator::PlacePoints(int kind, int count)
{
    // One point per click; a refused click means the free (or placed) points are used up.
    RoleAttributes& attributes = GameData::Instance().roleAttr;
    int placed = 0;
    // At most one of the two loops does any work, depending on the sign of the count. Asking for 3
    // with 2 points free returns 2; asking for -2 with 1 point placed returns -1; 0 changes
    // nothing.
    while (placed < count && attributes.AddInitAttrPoint(kind, 1)) {
        ++placed;
    }
    while (placed > count && attributes.ReduceInitAttrPoint(kind, 1)) {
        --placed;
    }
    return placed;
}

void LifeSimulator::PlaceAllocation()
{
    // Kinds are served in the order the options list them, so when points run short the earlier
    // kinds get theirs first.
    for (const auto& [kind, count] : options.alloc) {
        PlacePoints(kind, count);
    }
}

int LifeSimulator::ChooseOption(const std::vector<int>& openOptions)
{
    // The open options run from the last link of the text to the first.
    switch (options.options) {
        // Links 11, 12, 13 in the text arrive as {13, 12, 11}, so the first option is the back
        // element, 11. The list must not be empty.
        case SimOptions::OptionChoice::first:
            return openOptions.back();
        case SimOptions::OptionChoice::last:
            return openOptions.front();
        case SimOptions::OptionChoice::random:
            break;
    }
    // Only the random choice draws from optionRandom; the two fixed choices leave its sequence
    // untouched.
    return openOptions[static_cast<size_t>(optionRandom.Next(static_cast<int>(openOptions.size())))];
}

void LifeSimulator::SetStatistics(SimStatistics* counts)
{
    // Both holders are switched together: this class counts presses, clicks and endings, while
    // GameLife reports to its own observer. Changing just one would split the counts.
    statistics = counts;
    gameLife->SetObserver(counts);
}

std::vector<int> LifeSimulator::TalentIds()
{
    std::vector<int> ids;
    for (const RoleAttributes::TalentRow& talent : GameData::Instance().roleAttr.talents) {
        if (talent) {
            ids.push_back(talent->id);
        }
    }
    return ids;
}

LifeSimulator::LifeSummary LifeSimulator::EndOfLife() const
{
    const GameData& gameData = GameData::Instance();
    const nlohmann::ordered_json talentIds = TalentIds();
    nlohmann::ordered_json attrs = nlohmann::ordered_json::object();
    // JSON object keys are strings, so the kinds appear as "1" to "9".
    for (int kind = 1; kind <= 9; ++kind) {
        attrs[std::to_string(kind)] = gameData.GetAttrValue(kind);
    }
    LifeSummary summary;
    // The ordered JSON type keeps insertion order, so the order of these entries is the order of
    // the fields in the jsonl output.
    summary.values = {
        {"name", gameData.name.value_or("")},
        {"sex", gameData.sex},
        {"age", gameData.age},
        {"life", gameData.GetAttrValue(AttrEntryShowType::role_life)},
        {"realm", gameData.realm},
        {"root", gameData.root},
        {"exp", gameData.GetAttrValue(AttrEntryShowType::role_exp)},
        {"merits", gameData.GetMerits()},
        {"loopMerits", gameData.GetCurrentLoopMerits()},
        {"loop", gameData.GetAttrValue(AttrEntryShowType::role_loop)},
        {"talents", talentIds},
        {"attrs", attrs},
    };
    summary.sexText = gameData.GetAttrText(AttrEntryShowType::role_sex).value_or("");
    summary.ageText = gameData.GetAttrText(AttrEntryShowType::role_age).value_or("");
    summary.realmText = gameData.GetAttrText(AttrEntryShowType::role_realm).value_or("");
    return summary;
}

std::string LifeSimulator::SummaryLine(int life, const LifeSummary& summary, SimOptions::OutputFormat format)
{
    const nlohmann::ordered_json& values = summary.values;
    switch (format) {
        case SimOptions::OutputFormat::jsonl: {
            const nlohmann::ordered_json line = {{"life", life}, {"summary", values}};
            // An indent of -1 keeps the object on one line, false leaves non-ASCII text as UTF-8,
            // and replace substitutes invalid bytes instead of throwing.
            return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        }
        case SimOptions::OutputFormat::text:
            return CompositeFormat::Format("== {0}（{1}），享年{2}，{3}，功德 {4}（本世 {5}），第{6}世",
                                           values["name"].get<std::string>(), summary.sexText,
                                           summary.ageText, summary.realmText, values["merits"].get<int>(),
                                           values["loopMerits"].get<int>(), values["loop"].get<int>());
        case SimOptions::OutputFormat::none:
            break;
    }
    return {};
}

// The four key names must match those SummaryFromJson asks for.
nlohmann::ordered_json LifeSimulator::SummaryToJson(const LifeSummary& summary)
{
    return {{"values", summary.values},
            {"sexText", summary.sexText},
            {"ageText", summary.ageText},
            {"realmText", summary.realmText}};
}

LifeSimulator::LifeSummary LifeSimulator::SummaryFromJson(const nlohmann::ordered_json& json)
{
    // at() throws on a missing key and get() on a wrong type, so a damaged object never yields a
    // half-filled summary.
    return {json.at("values").get<nlohmann::ordered_json>(), json.at("sexText").get<std::string>(),
            json.at("ageText").get<std::string>(), json.at("realmText").get<std::string>()};
}
