#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/Random.h"
#include "events/GameLife.h"
#include "role/RoleAttributes.h"
#include "tools/lotusreach-sim/MessageWriter.h"
#include "tools/lotusreach-sim/SimOptions.h"
#include "tools/lotusreach-sim/SimStatistics.h"

// Plays whole lives the way a player would: creates the role (names, sex, talents bought with
// merits), places the allocation points, begins the life and presses next year until the press
// that finds the life ended (where the game opens its game-over screen), clicking an option
// link whenever a press finds options open. Every press and click runs through the engine's
// error boundary, so a configuration error stops that press only. The lives are played by the
// year loop alone (GameLife), with no screen; the simulator loads the configuration when it is
// made, from the source the configuration loader has been pointed at.
class LifeSimulator {
public:
    LifeSimulator(const SimOptions& options, MessageWriter& writer, SimStatistics* statistics);

    // Where the lives are counted from now on (null: nowhere).
    void SetStatistics(SimStatistics* counts);

    // The first error logged while the controller loaded the configuration, or absent when the
    // load went through.
    const std::optional<std::string>& LoadFailure() const { return loadFailure; }

    using TalentRow = RoleAttributes::TalentRow;

    // Checks the talents to buy; the refusal message, or absent when they can be bought.
    std::optional<std::string> ResolveTalents();
    // Whether the lives buy talents (so each reads the merit total it starts with).
    bool BuysTalents() const { return !talents.empty(); }

    // How a life that was played ended.
    struct LifeEnd {
        // The refusal message when the role could not be created (nothing else was played).
        std::optional<std::string> refusal;
        // Given up after the most presses a life may take.
        bool abandoned = false;
        int optionsClicked = 0;
    };
    // What the summary of an ended life shows: the values by name (as the jsonl summary holds
    // them; "merits" and "loopMerits" may be put in afterwards) and the texts the text form
    // shows for the sex, the age and the realm.
    struct LifeSummary {
        nlohmann::ordered_json values;
        std::string sexText;
        std::string ageText;
        std::string realmText;
    };

    // Plays one life (counted from 1) up to its end, without its summary.
    LifeEnd PlayLife(int life);
    // The summary of the life that has just ended.
    LifeSummary EndOfLife() const;
    // Counts the ended life in the statistics, in the process that played it (all but what it
    // earned).
    void CountEndOfLife(const LifeSummary& summary, const LifeEnd& end);
    // Counts what the ended life earned and writes its summary line (an abandoned life has
    // neither), once its merit total is known.
    void ConcludeLife(int life, const LifeSummary& summary, const LifeEnd& end);
    // The summary line of `summary` in `format` (empty for none).
    static std::string SummaryLine(int life, const LifeSummary& summary, SimOptions::OutputFormat format);
    // LifeSummary as one JSON object and back (how workers send it).
    static nlohmann::ordered_json SummaryToJson(const LifeSummary& summary);
    static LifeSummary SummaryFromJson(const nlohmann::ordered_json& json);

    // ---- The steps of a life, shared with the interactive mode ----

    // The creation screen's rule for adding a talent to a selection: the refusal message
    // (repeated, or a sixth talent), or absent when it was appended.
    static std::optional<std::string> AddTalent(std::vector<TalentRow>& selection, const TalentRow& row);
    // The merits a selection costs.
    static int TalentCost(const std::vector<TalentRow>& selection);
    // The refusal of a selection that costs more than the merits held, or absent.
    static std::optional<std::string> CheckMerits(const std::vector<TalentRow>& selection);
    // Creates the role (absent names drawn at random for the sex) and pays for the talents;
    // the refusal message or absent.
    std::optional<std::string> CreateRole(const std::optional<std::string>& surname,
                                          const std::optional<std::string>& name, int sex,
                                          const std::vector<TalentRow>& selection);
    // Places `count` allocation points on `kind` one at a time, as the plus button does (a
    // negative count takes points back, as the minus button does), until the first refusal;
    // the points placed (negative when taken back).
    static int PlacePoints(int kind, int count);
    // Begins the life of the created role (as opening the main screen does).
    void OpenMainScreen();
    // The group ids of the current event's open options (from the last link to the first);
    // empty when none is open or the life has ended.
    std::vector<int> OpenOptions() const;
    // The current event, or null.
    const GameEventExecutor::EventPtr& CurrentEvent() const;
    // One next-year press / one click on option `option`, through the error boundary.
    void PressNextYear();
    void ClickOption(int option);

private:
    // Creates the role the options describe.
    std::optional<std::string> CreateRole();
    // Places the allocation points the options name, kind by kind.
    void PlaceAllocation();
    // The option to click among the open ones.
    int ChooseOption(const std::vector<int>& openOptions);
    // The ids of the talents the role holds.
    static std::vector<int> TalentIds();

    const SimOptions& options;
    MessageWriter& writer;
    SimStatistics* statistics;
    std::vector<RoleAttributes::TalentRow> talents;

    // The life being played; made after the configuration is loaded.
    std::unique_ptr<GameLife> gameLife;
    std::optional<std::string> loadFailure;
    engine::Random optionRandom;
};
