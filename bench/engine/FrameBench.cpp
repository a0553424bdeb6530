#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/scene/Scene.h"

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
    engine::HeadlessDriver driver;
    BuildTree();
    driver.Step(1);
    for (auto _ : state) {
        engine::Scene::Instance().Step(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameOf10000Objects)->Unit(benchmark::kMicrosecond);

void BM_DeactivateAndActivate10000Objects(benchmark::State& state)
{
    engine::HeadlessDriver driver;
    engine::GameObject* root = BuildTree();
    for (auto _ : state) {
        root->SetActive(false);
        root->SetActive(true);
    }
}
BENCHMARK(BM_DeactivateAndActivate10000Objects)->Unit(benchmark::kMicrosecond);

// A screen set of 1,000 objects (10 panels of 99 rows), each with a Counter.
std::string ScreenSetText()
{
    std::string rows;
    for (int i = 0; i < 99; ++i) {
        rows += std::string(i == 0 ? "" : ",") +
                R"({"name": "Row", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "sizeDelta": [0, 40]},
                    "components": [{"type": "Counter"}]})";
    }
    std::string panels;
    for (int p = 0; p < 10; ++p) {
        panels += std::string(p == 0 ? "" : ",") + R"({"name": "Panel", "components": [{"type": "Counter"}], "children": [)" +
                  rows + "]}";
    }
    return R"({"objects": [{"name": "Canvas", "children": [)" + panels + "]}]}";
}

void BM_LoadScreenSetOf1000Objects(benchmark::State& state)
{
    engine::ComponentRegistry::Instance().Register<Counter>("Counter");
    const std::string text = ScreenSetText();
    engine::HeadlessDriver driver;
    for (auto _ : state) {
        driver.LoadText(text);
    }
    state.SetItemsProcessed(state.iterations() * 1001);
}
BENCHMARK(BM_LoadScreenSetOf1000Objects)->Unit(benchmark::kMicrosecond);

void BM_InstantiateRowOf10Objects(benchmark::State& state)
{
    engine::HeadlessDriver driver;
    engine::GameObject* content = engine::GameObject::Create("Content");
    engine::GameObject* row = engine::GameObject::Create("Row");
    for (int i = 0; i < 9; ++i) {
        engine::GameObject::Create("Part", row)->AddComponent<Counter>();
    }
    for (auto _ : state) {
        engine::GameObject::Destroy(engine::GameObject::Instantiate(*row, content));
        engine::Scene::Instance().FlushDestroyed();
    }
}
BENCHMARK(BM_InstantiateRowOf10Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
