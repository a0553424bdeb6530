/*
 * Times the scene engine: stepping and switching a tree of 10,000 objects, loading screen sets
 * from JSON text, copying rows and firing a bound click. Each benchmark makes a SceneDriver first
 * and then creates its objects in code or loads them from text. They all work on the engine's
 * shared scene and component registry, so a component type named in a text has to be registered
 * before that text is loaded. The copying benchmarks destroy their copy and flush it in the same
 * iteration, which keeps the scene at one size.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/driver/SceneDriver.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

// The cheapest useful Update: one counter.
class Counter : public engine::Component {
public:
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<Counter>(*this); }
    void Update() override { ++ticks; }
    long ticks = 0;
};

// 10,000 objects: a root, 99 panels, 100 items under each panel; a Counter on every one.
engine::GameObject* BuildTree()
{
    // The total is 1 + 99 + 99 * 100 = 10,000; the frame benchmark's item count relies on it.
    engine::GameObject* root = engine::GameObject::Create("Root");
    root->AddComponent<Counter>();
    for (int p = 0; p < 99; ++p) {
        engine::GameObject* panel = engine::GameObject::Create("Panel", root);
        panel->AddComponent<Counter>();
        for (int i = 0; i < 100; ++i) {
            engine::GameObject::Create("Item", panel)->AddComponent<Counter>();
        }
    }
    return root;
}

void BM_FrameOf10000Objects(benchmark::State& state)
{
    engine::SceneDriver driver;
    BuildTree();
    // One frame before the timing, so that work done only on the first frame is not measured.
    driver.Step(1);
    for (auto _ : state) {
        // Steps the scene itself, not the driver, with a fixed 1/60 s.
        engine::Scene::Instance().Step(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameOf10000Objects)->Unit(benchmark::kMicrosecond);

void BM_DeactivateAndActivate10000Objects(benchmark::State& state)
{
    engine::SceneDriver driver;
    engine::GameObject* root = BuildTree();
    for (auto _ : state) {
        // Only the root is switched, and the tree ends each iteration active, as it began. The
        // time covers the pair of changes.
        root->SetActive(false);
        root->SetActive(true);
    }
}
BENCHMARK(BM_DeactivateAndActivate10000Objects)->Unit(benchmark::kMicrosecond);

// A screen set of 1,000 objects (10 panels of 99 rows), each with a Counter.
std::string ScreenSetText()
{
    std::string rows;
    // The comma goes before every row but the first, since JSON allows none at the end; the panels
    // below do the same.
    for (int i = 0; i < 99; ++i) {
        rows += std::string(i == 0 ? "" : ",") +
                R"({"name": "Row", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "sizeDelta": [0, 40]},
                    "components": [{"type": "Counter"}]})";
    }
    std::string panels;
    for (int p = 0; p < 10; ++p) {
        panels += std::string(p == 0 ? "" : ",") +
                  R"({"name": "Panel", "components": [{"type": "Counter"}], "children": [)" + rows + "]}";
    }
    return R"({"objects": [{"name": "Canvas", "children": [)" + panels + "]}]}";
}

void BM_LoadScreenSetOf1000Objects(benchmark::State& state)
{
    // Must come before LoadText, which finds the type by this name. The benchmark library may call
    // the function several times to settle the iteration count, so the registration is repeated.
    engine::ComponentRegistry::Instance().Register<Counter>("Counter");
    const std::string text = ScreenSetText();
    engine::SceneDriver driver;
    for (auto _ : state) {
        driver.LoadText(text);
    }
    // 10 panels of 1 + 99 objects, plus the canvas, make 1001.
    state.SetItemsProcessed(state.iterations() * 1001);
}
BENCHMARK(BM_LoadScreenSetOf1000Objects)->Unit(benchmark::kMicrosecond);

void BM_InstantiateRowOf10Objects(benchmark::State& state)
{
    engine::SceneDriver driver;
    engine::GameObject* content = engine::GameObject::Create("Content");
    engine::GameObject* row = engine::GameObject::Create("Row");
    // With the row itself these 9 parts make the 10 objects of the name; the row carries no
    // Counter.
    for (int i = 0; i < 9; ++i) {
        engine::GameObject::Create("Part", row)->AddComponent<Counter>();
    }
    for (auto _ : state) {
        // Without the destroy and the flush, copies would pile up under the content and later
        // iterations would run on a larger scene. The time therefore covers both making and
        // removing a copy.
        engine::GameObject::Destroy(engine::GameObject::Instantiate(*row, content));
        engine::Scene::Instance().FlushDestroyed();
    }
}
BENCHMARK(BM_InstantiateRowOf10Objects)->Unit(benchmark::kMicrosecond);

// A list row as a screen set describes it: a label, a toggle and a button bound to the row's
// controller, and a toggle bound to the screen's (outside the row). Copying it sets every
// declared reference and remaps the bound handlers.
class RowController : public engine::Component {
public:
    std::unique_ptr<engine::Component> Clone() const override
    {
        // The copy constructor takes the label pointer as it is, still aimed at the original's
        // Text; DeclareReferences is what lets the engine set it anew for the copy.
        return std::make_unique<RowController>(*this);
    }
    void DeclareReferences(engine::ReferenceFields& fields) override
    {
        // The name must match the key under "settings" in kBoundRow.
        fields.Field("label", &RowController::label);
    }
    void OnPicked() { ++picks; }
    void OnToggled(bool) { ++picks; }
    engine::Text* label = nullptr;
    long picks = 0;
};

// Targets are full paths from the canvas. The Pick button and the first toggle handler point into
// the row, so a copy needs its own targets; the second toggle handler points at the canvas,
// outside the row. That one also binds OnPicked, which takes no argument, to an event that passes
// a bool.
constexpr const char* kBoundRow =
    R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "RowController" } ],
  "children": [ { "name": "Row", "components": [ { "type": "RowController", "settings": { "label": "Canvas/Row/Label" } } ],
    "children": [
      { "name": "Label", "components": [ { "type": "Text", "settings": { "text": "row" } } ] },
      { "name": "Pick", "components": [ { "type": "Image" }, { "type": "Button", "settings": { "onClick": [
          { "target": "Canvas/Row", "method": "RowController.OnPicked" } ] } } ] },
      { "name": "Mark", "components": [ { "type": "Image" }, { "type": "Toggle", "settings": { "onValueChanged": [
          { "target": "Canvas/Row", "method": "RowController.OnToggled" },
          { "target": "Canvas", "method": "RowController.OnPicked" } ] } } ] } ] } ] } ] })";

// Has to run before kBoundRow is loaded: the text names handlers as type, dot, method, and both
// parts are registered here.
void RegisterRowController()
{
    auto& registry = engine::ComponentRegistry::Instance();
    registry.Register<RowController>("RowController");
    registry.RegisterMethod<RowController>("RowController", "OnPicked", &RowController::OnPicked);
    registry.RegisterMethod<RowController>("RowController", "OnToggled", &RowController::OnToggled);
}

void BM_LoadRowWithBoundHandlers(benchmark::State& state)
{
    RegisterRowController();
    engine::SceneDriver driver;
    for (auto _ : state) {
        driver.LoadText(kBoundRow);
    }
}
BENCHMARK(BM_LoadRowWithBoundHandlers)->Unit(benchmark::kMicrosecond);

void BM_InstantiateRowWithBoundHandlers(benchmark::State& state)
{
    RegisterRowController();
    engine::SceneDriver driver;
    driver.LoadText(kBoundRow);
    // Both references are held through the whole loop, which destroys only the copies and never
    // the original row.
    engine::GameObject& canvas = driver.Get("Canvas");
    const engine::GameObject& row = driver.Get("Canvas/Row");
    for (auto _ : state) {
        engine::GameObject::Destroy(engine::GameObject::Instantiate(row, &canvas));
        engine::Scene::Instance().FlushDestroyed();
    }
}
BENCHMARK(BM_InstantiateRowWithBoundHandlers)->Unit(benchmark::kMicrosecond);

void BM_ClickBoundButton(benchmark::State& state)
{
    RegisterRowController();
    engine::SceneDriver driver;
    driver.LoadText(kBoundRow);
    engine::Button& button = driver.Get<engine::Button>("Canvas/Row/Pick");
    for (auto _ : state) {
        // Fires the event directly, without any pointer input, so the time is that of the dispatch
        // to one handler, OnPicked on the row.
        button.onClick.Invoke();
    }
}
BENCHMARK(BM_ClickBoundButton)->Unit(benchmark::kNanosecond);

}  // namespace
