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
//       "components": [ { "type": "GameApp", "settings": { "tip": "Canvas/Tip" } } ],
//       "children": [ ... ] } ] }
// Every member but "name" may be left out (rectangles then keep the RectTransform defaults).
//
// Handlers: a widget event setting binds methods of components to the event, as a list of
// { "target": <object path>, "method": "<ComponentType>.<Method>" }:
//   { "type": "Button", "settings": { "onClick": [
//       { "target": "Canvas/GameCreateRole", "method": "GameCreateRole.OnNextClicked" } ] } }
// The method is called on the first component of that type on the target object; it must have
// been registered with ComponentRegistry::RegisterMethod by the type that offers it. Button
// onClick takes methods of (); Toggle onValueChanged methods of (bool) or (); InputField
// onValueChanged and onEndEdit methods of (const std::string&) or (); ScrollRect onValueChanged
// methods of (Vector2) or (). These are the event's persistent listeners (see Event): copies
// made by GameObject::Instantiate keep them, a target inside the copied subtree becoming the
// copy's own object and one outside staying as it is.
//
// Files are strict: a member, rectangle value or setting name that nothing reads (a typo such
// as "interactible" or "vertcal", or "onClick" on a component that has none) fails the load
// naming the file, the object path and the name; so does a handler whose type or method is not
// registered, whose target has no component of that type, or whose parameters do not suit the
// event.
// Loading destroys the objects of the previous screen set (not those kept with
// DontDestroyOnLoad), creates the new objects in file order, reads every component's settings
// (plain values through its ComponentRegistry reader, then the references it declares, see
// Component::DeclareReferences), then gives the new objects their Awake/OnEnable in file
// order, and finally runs the application-load entries if they have not run yet. Screen sets
// are loaded between frames. A malformed file, an unknown component type or a bad setting is
// a std::runtime_error naming the file; nothing of that file is left in the scene.
class LayoutLoader {
public:
    // How deep objects may nest in a screen set (the game's own nests 7 deep); a deeper one is
    // refused whole, naming the file, before it can exhaust the stack.
    static constexpr int kMaxDepth = 64;

    // Loads the screen-set file at `path`.
    static std::vector<GameObject*> LoadFile(const std::string& path);
    // Loads the packaged screen set at a resource path ("layouts/main").
    static std::vector<GameObject*> LoadResource(const std::string& path);
    // Loads a screen set from JSON text; `source` names it in error messages.
    static std::vector<GameObject*> LoadText(std::string_view json, const std::string& source);
};

}  // namespace engine
