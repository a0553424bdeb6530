#pragma once

#include <string>

namespace engine {

class ComponentRegistry;
class LayoutSettings;
struct Color;

// Registers the widget component types with the component registry under their class names,
// with readers for their screen-set settings:
//   Text         text, fontSize, color, alignment ("UpperLeft" .. "LowerRight"), wordWrap,
//                lineSpacing, richText, raycastTarget, sprites (picture paths: a list, sprite N
//                the Nth, or an object of sprite numbers, {"165": "pictures/sprites/165"})
//   Image        sprite, color, raycastTarget
//   CanvasGroup  alpha, blocksRaycasts
//   Mask         (none)
//   Button       interactable, onClick (handlers of ())
//   Toggle       isOn, interactable, group (a ToggleGroup), graphic (a Graphic),
//                onValueChanged (handlers of (bool) or ())
//   ToggleGroup  allowSwitchOff
//   InputField   text, characterLimit, interactable, textComponent (a Text), placeholder (a Graphic),
//                onValueChanged, onEndEdit (handlers of (const std::string&) or ())
//   ScrollRect   content, viewport (layout rectangles), horizontal, vertical, scrollSensitivity,
//                onValueChanged (handlers of (Vector2) or ())
// The references (object paths) and handlers are the widgets' declared references (see
// ReferenceFields); handlers are bound as LayoutSettings::ReadHandlers describes.
// A colour is "#RRGGBB", "#RRGGBBAA", a colour name, or [r, g, b] / [r, g, b, a] in 0..1.
class WidgetComponents {
public:
    // Registers every widget type (again replacing earlier entries).
    static void Register(ComponentRegistry& registry);
    // Reads a colour setting; false when absent. A bad colour is the settings' error.
    static bool ReadColor(const LayoutSettings& settings, const std::string& key, Color& out);
};

}  // namespace engine
