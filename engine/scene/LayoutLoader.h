#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine {

// Loads a screen set: a JSON file (packaged under resources/layouts/) describing object trees.
//   { "objects": [ {
//       "name": "Canvas", "active": true, "layer": 0, "dontDestroyOnLoad": false,
//       "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
//                 "anchoredPosition": [0, 0], "sizeDelta": [0, 0], "localScale": [1, 1, 1],
//                 "rotation": [0, 0, 0], "z": 0 },
//       "components": [ { "type": "GameApp", "settings": { "gameMain": "Canvas/Main" } } ],
//       "children": [ ... ] } ] }
// Every member but "name" may be left out (rectangles then keep the RectTransform defaults).
// Loading destroys the objects of the previous screen set (not those kept with
// DontDestroyOnLoad), creates the new objects in file order, reads every component's settings
// through its ComponentRegistry reader, then gives the new objects their Awake/OnEnable in file
// order, and finally runs the application-load entries if they have not run yet. Screen sets
// are loaded between frames. A malformed file, an unknown component type or a bad setting is
// a std::runtime_error naming the file; nothing of that file is left in the scene.
class LayoutLoader {
public:
    // Loads the screen-set file at `path`.
    static std::vector<GameObject*> LoadFile(const std::string& path);
    // Loads the packaged screen set at a resource path ("layouts/main").
    static std::vector<GameObject*> LoadResource(const std::string& path);
    // Loads a screen set from JSON text; `source` names it in error messages.
    static std::vector<GameObject*> LoadText(std::string_view json, const std::string& source);
};

}  // namespace engine
