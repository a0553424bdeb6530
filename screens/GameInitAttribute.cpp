/*
 * Draws the unspent points and the attribute rows of the current role, and decides when the player
 * may leave. Rows change the points themselves and then call RefreshAttrs, which redraws
 * everything and rearms the question Enter asks. Escape has the sibling creation screen undo its
 * charge before going back.
 */
#include "screens/GameInitAttribute.h"

#include <string>

#include "core/CompositeFormat.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/ui/Text.h"
#include "role/GameData.h"
#include "screens/GameCreateRole.h"
#include "screens/GameInitAttributeEntry.h"
#include "screens/IGameApp.h"

void GameInitAttribute::Register(engine::ComponentRegistry& registry)
{
    registry.Register<GameInitAttribute>("GameInitAttribute");
    registry.RegisterMethod<GameInitAttribute>("GameInitAttribute", "OnNextClicked",
                                               &GameInitAttribute::OnNextClicked);
}

GameInitAttribute::GameInitAttribute(const GameInitAttribute& other) : GameScreen(other) {}

std::unique_ptr<engine::Component> GameInitAttribute::Clone() const
{
    return std::make_unique<GameInitAttribute>(*this);
}

void GameInitAttribute::DeclareReferences(engine::ReferenceFields& fields)
{
    fields.Field("lastPointsCount", &GameInitAttribute::lastPointsCount);
}

void GameInitAttribute::OnEnable()
{
    RefreshAttrs();
}

void GameInitAttribute::RefreshAttrs()
{
    // Each change of points and each new showing passes here, so the next Enter with points left
    // asks again.
    askedToGoOn = false;
    if (!rowsFound) {
        // Rows inactive at this first search are left out for good, because it is not repeated.
        attEntry = GetComponentsInChildren<GameInitAttributeEntry>(false);
        rowsFound = true;
    }
    if (lastPointsCount != nullptr) {
        lastPointsCount->SetText(std::to_string(Role().roleAttr.lastPointCount));
    }
    for (GameInitAttributeEntry* row : attEntry) {
        row->Refresh();
    }
}

void GameInitAttribute::OnNextClicked()
{
    if (IGameApp* app = App()) {
        app->ShowGameMain();
    }
}

bool GameInitAttribute::TakesKey(engine::KeyCode key) const
{
    return key == engine::KeyCode::Return || key == engine::KeyCode::Escape;
}

void GameInitAttribute::OnKeyPressed(engine::KeyCode key)
{
    IGameApp* app = App();
    if (app == nullptr) {
        return;
    }
    if (key == engine::KeyCode::Escape) {
        // The creation screen is found by name under the same parent. Its refund must come before
        // the switch, since GameCreateRole::Show forgets the progress to restore.
        if (engine::GameObject* parent = GetGameObject().GetParent()) {
            if (engine::GameObject* creation = parent->FindChild("GameCreateRole")) {
                if (auto* screen = creation->GetComponent<GameCreateRole>()) {
                    screen->TakeBackCreation();
                }
            }
        }
        app->ShowGameCreateRole();
        return;
    }
    const int32_t left = Role().roleAttr.lastPointCount;
    // With 3 points left, the first Enter shows the tip and stays; the second goes on. With 0 left
    // the first goes on at once. The next button calls OnNextClicked directly and does not ask.
    if (left > 0 && !askedToGoOn) {
        askedToGoOn = true;
        app->ShowTip(kiln::CoreModule::CompositeFormat::Format(kPointsLeftTip, left));
        return;
    }
    OnNextClicked();
}
