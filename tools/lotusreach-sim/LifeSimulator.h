#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameApp.h"
#include "engine/HeadlessDriver.h"
#include "engine/Random.h"
#include "role/RoleAttributes.h"
#include "screens/GameMain.h"
#include "tools/lotusreach-sim/MessageWriter.h"
#include "tools/lotusreach-sim/SimOptions.h"
#include "tools/lotusreach-sim/SimStatistics.h"

// Plays whole lives the way a player would: creates the role (names, sex, talents bought with
// merits), places the allocation points, opens the main screen and presses the next-year button
// until the press that opens the game-over screen, clicking an option link whenever a press
// finds options open. Every press and click runs through the engine's error boundary, so a
// configuration error stops that press only. The screens are components on engine objects of a
// headless scene; the top-level controller loads the configuration when it is created, from the
// source the configuration loader has been pointed at.
class LifeSimulator {
public:
    LifeSimulator(const SimOptions& options, MessageWriter& writer, SimStatistics* statistics);

    // Checks the talents to buy; the refusal message, or absent when they can be bought.
    std::optional<std::string> ResolveTalents();
    // Plays one life (counted from 1); the refusal message when the role cannot be created.
    std::optional<std::string> PlayLife(int life);

private:
    // Creates the role and pays for the talents; the refusal message or absent.
    std::optional<std::string> CreateRole();
    // Places the allocation points one at a time (refusals ignored).
    void PlaceAllocation();
    // The option to click among the open ones.
    int ChooseOption(const std::vector<int>& openOptions);
    // The summary of the ended life.
    nlohmann::ordered_json Summary() const;
    // The summary as a reader sees it.
    std::string SummaryText() const;

    const SimOptions& options;
    MessageWriter& writer;
    SimStatistics* statistics;
    std::vector<RoleAttributes::TalentRow> talents;
    int talentCost = 0;

    engine::HeadlessDriver driver;
    GameApp* app = nullptr;
    GameMain* main = nullptr;
    engine::Random optionRandom;
};
