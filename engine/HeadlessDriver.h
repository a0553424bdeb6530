#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"

namespace engine {

// Runs the engine without a window, for tests and tools: starts from an empty scene, loads
// screen sets, steps frames with a fixed delta time and finds objects and components by path.
// Only one driver should live at a time; it empties the scene again when it goes.
class HeadlessDriver {
public:
    // An empty scene, time at zero, application-load entries not yet run.
    explicit HeadlessDriver(float deltaTime = 1.0f / 60.0f);
    ~HeadlessDriver();
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;

    // --- screen sets
    // Loads a screen-set file; returns its root objects.
    std::vector<GameObject*> LoadFile(const std::string& path);
    // Loads a screen set given as JSON text.
    std::vector<GameObject*> LoadText(std::string_view json);
    // Loads the packaged screen set at a resource path ("layouts/main").
    std::vector<GameObject*> LoadResource(const std::string& path);

    // --- frames
    // Runs `frames` frames of the fixed delta time.
    void Step(int frames = 1);
    float GetDeltaTime() const { return deltaTime; }
    void SetDeltaTime(float seconds) { deltaTime = seconds; }
    // The number of the last frame run.
    int FrameCount() const;

    // --- lookups
    // The object at `path` ("Canvas/Main/NextButton"), or null.
    GameObject* Find(std::string_view path) const;
    // The object at `path`; std::out_of_range when there is none.
    GameObject& Get(std::string_view path) const;
    // The first T on the object at `path`; std::out_of_range when either is missing.
    template <class T>
    T& Get(std::string_view path) const
    {
        T* component = Get(path).GetComponent<T>();
        if (component == nullptr) {
            throw std::out_of_range("no such component on " + std::string(path));
        }
        return *component;
    }

private:
    float deltaTime;
};

}  // namespace engine
