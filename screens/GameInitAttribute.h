#pragma once

#include <memory>
#include <vector>

#include "engine/input/IKeyHandler.h"
#include "screens/GameScreen.h"

class GameInitAttributeEntry;

namespace engine {
class ComponentRegistry;
class Text;
}  // namespace engine

// The attribute allocation screen: the role just created spends its free points on its
// attributes, one per press of a row's plus button (minus takes one back), then goes on to the
// main screen, whatever is left. The rules of placing points belong to the role's attributes;
// this screen calls them and redraws. Enter goes on too, but with points left it first asks
// once (a tip with the points left); Escape goes back to role creation, which gives back what
// making the role cost.
class GameInitAttribute : public GameScreen, public engine::IKeyHandler {
public:
    // Registers the type "GameInitAttribute" with its layout setting "lastPointsCount" (an
    // object with a label).
    static void Register(engine::ComponentRegistry& registry);

    GameInitAttribute() = default;
    // A copy has no settings of its own; Instantiate then gives it the (remapped) label. The rows
    // found belong to the original.
    GameInitAttribute(const GameInitAttribute& other);
    std::unique_ptr<engine::Component> Clone() const override;
    void DeclareReferences(engine::ReferenceFields& fields) override;
    // Becoming visible shows the points of the role just created.
    void OnEnable() override;

    // Redraws the points left and every row.
    void RefreshAttrs();
    // The next button: on to the main screen.
    void OnNextClicked();
    // Enter and Escape.
    bool TakesKey(engine::KeyCode key) const override;
    void OnKeyPressed(engine::KeyCode key) override;

    // The label of the points left.
    engine::Text* lastPointsCount = nullptr;
    // The active rows below the screen, in hierarchy order, looked up at the first refresh.
    std::vector<GameInitAttributeEntry*> attEntry;

    // The tip of an Enter with points left ({0}: the points).
    static constexpr std::string_view kPointsLeftTip = "还有{0}点属性点未分配，再按一次回车即开始人生";

private:
    bool rowsFound = false;
    // Enter asked about the points left since the last change.
    bool askedToGoOn = false;
};
