#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Drives the engine's scene from code: starts from an empty scene, loads screen sets, steps
// frames with a fixed delta time, finds objects and components by path and plays pointer and
// keyboard input through the event system. Tests and tools run it without a window; the game's
// window run holds one for its scene while the window runs the frames.
// Only one driver should live at a time; it empties the scene again when it goes.
class SceneDriver {
public:
    // An empty scene, time at zero, application-load entries not yet run.
    explicit SceneDriver(float deltaTime = 1.0f / 60.0f);
    ~SceneDriver();
    SceneDriver(const SceneDriver&) = delete;
    SceneDriver& operator=(const SceneDriver&) = delete;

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
    // The object at `path` ("Canvas/Main/NextButton"), or null (GameObject::Find).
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

    // --- input (screen points, y up; an object stands for the centre of its rectangle)
    // Presses the pointer at a point or on the object at `path`.
    void Press(Vector2 point);
    void Press(std::string_view path);
    // Releases the pointer at a point or on the object at `path`.
    void Release(Vector2 point);
    void Release(std::string_view path);
    // A press and a release at the same place, without a frame in between.
    void Click(Vector2 point);
    void Click(std::string_view path);
    // A press held for `frames` frames, then released at the same place.
    void Hold(Vector2 point, int frames);
    void Hold(std::string_view path, int frames);
    // Presses at `from`, moves to `to` in `steps` equal moves with one frame after each, and
    // releases there.
    void Drag(Vector2 from, Vector2 to, int steps = 4);
    void Drag(std::string_view fromPath, Vector2 to, int steps = 4);
    // Turns the wheel by `delta` over a point.
    void Scroll(Vector2 point, Vector2 delta);
    // Types UTF-8 text into the selected input field; presses an editing key there.
    void TypeText(std::string_view text);
    void PressKey(KeyCode key);
    // The screen point at the centre of the object at `path` (std::out_of_range if none).
    Vector2 PointOf(std::string_view path) const;

private:
    float deltaTime;
};

}  // namespace engine
