#pragma once

#include <memory>
#include <optional>
#include <string>

#include "role/TextFormator.h"
#include "screens/GameScreen.h"

namespace engine {
class ComponentRegistry;
class Text;
}  // namespace engine

// The game-over screen: a summary of the life just ended and the choice to start again or to
// quit, with a tip naming the achievements the life unlocked. The summary label's text as laid out is the
// summary's template, with placeholders
// ({att_102}, {VAR_宗门}, ...); it is taken the first time the screen is shown and expanded
// afresh from the role's values every time.
class GameOver : public GameScreen {
public:
    // How many of the life's achievements the tip names (the rest it counts).
    static constexpr std::size_t kAchievementsNamedInTip = 2;

    // Registers the type "GameOver" with its layout setting "gameInfo" (an object with a label).
    static void Register(engine::ComponentRegistry& registry);

    GameOver() = default;
    // A copy has the template taken so far; Instantiate then gives it the (remapped) label.
    GameOver(const GameOver& other);
    std::unique_ptr<engine::Component> Clone() const override;
    void DeclareReferences(engine::ReferenceFields& fields) override;

    // Makes the screen visible and draws the summary.
    void Show() override;
    // The restart button: back to the start screen.
    void OnRestarGame();
    // The exit button: asks the platform to end the program.
    void OnExitGame();

    // The summary label (its laid-out text is the template).
    engine::Text* gameInfo = nullptr;
    // The template, taken from the label at the first showing.
    std::optional<std::string> formatStr;

private:
    // Expands the template into the label.
    void RefreshGameInfo();
    // Tells in a tip which achievements the life unlocked, if any.
    void ShowUnlocks();

    TextFormator formator;
};
