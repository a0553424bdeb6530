/*
 * Reads widget settings out of a layout and applies them through the widgets' setters. Register
 * gives the registry a reader function for each widget type that has plain settings, and a reader
 * asks LayoutSettings for its keys and passes on what it finds. Text and Image share ReadGraphic
 * for the settings of their common base. A value that cannot be used is thrown as the error
 * settings.Error builds, which names the key. ComponentRegistry::Instance is defined here too, so
 * that the first use of the registry also registers these widgets.
 */
#include "engine/ui/WidgetComponents.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/LayoutSettings.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

namespace {

// The highest sprite number a label's sprite set may name.
constexpr int kMaxSpriteIndex = 4095;

// ReadText casts a name's position in this list to TextAnchor, so the order must stay that of the
// enum's values: "MiddleCenter" is at index 4 and becomes the anchor with value 4.
constexpr std::array<std::string_view, 9> kAnchorNames{
    "UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
    "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight",
};

// Reads a boolean setting through a setter; absent leaves the current value.
template <class T, class Setter>
void ReadFlag(const LayoutSettings& settings, const std::string& key, T& target, Setter setter)
{
    bool value = false;
    if (settings.Read(key, value)) {
        (target.*setter)(value);
    }
}

// Works as ReadFlag does for a float. The setter is a pointer to a member function, called on the
// target only when the key was read, so the 0 that value starts with never reaches the widget.
template <class T, class Setter>
void ReadNumber(const LayoutSettings& settings, const std::string& key, T& target, Setter setter)
{
    float value = 0.0f;
    if (settings.Read(key, value)) {
        (target.*setter)(value);
    }
}

// Takes the base class so that ReadText and ReadImage can both call it before reading their own
// keys.
void ReadGraphic(Graphic& graphic, const LayoutSettings& settings)
{
    Color color;
    if (WidgetComponents::ReadColor(settings, "color", color)) {
        graphic.SetColor(color);
    }
    ReadFlag(settings, "raycastTarget", graphic, &Graphic::SetRaycastTarget);
}

// A label's sprite set: a list of picture paths (sprite N is entry N), or an object whose
// members are sprite numbers ({"165": "pictures/sprites/165"}); numbers it leaves out have none.
std::vector<std::string> ReadSprites(const LayoutSettings& settings)
{
    // The json library's at throws when the key is missing, so ReadText asks Has before calling
    // this.
    const nlohmann::json& value = settings.Json().at("sprites");
    std::vector<std::string> sprites;
    if (!value.is_object()) {
        settings.Read("sprites", sprites);
        return sprites;
    }
    for (const auto& [key, path] : value.items()) {
        int index = -1;
        // Parsing stops at the first character that is no digit, so the end is compared with the
        // key's end: "12a" reads as 12 but is refused. A minus sign is accepted by the parser,
        // which is why a negative index is tested for as well.
        const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), index);
        if (error != std::errc() || end != key.data() + key.size() || index < 0 || index > kMaxSpriteIndex ||
            !path.is_string()) {
            throw settings.Error("sprites", "expected sprite numbers (0 to " +
                                                std::to_string(kMaxSpriteIndex) +
                                                ") naming picture paths, not '" + key + "'");
        }
        // Numbers may come in any order, so the list grows only when one lies beyond its end. A
        // first "165" makes 166 entries with 0 to 164 empty, and a later "3" fills entry 3 without
        // resizing. The upper limit keeps one large number from making a huge list.
        if (sprites.size() <= static_cast<std::size_t>(index)) {
            sprites.resize(static_cast<std::size_t>(index) + 1);
        }
        sprites[static_cast<std::size_t>(index)] = path.get<std::string>();
    }
    return sprites;
}

void ReadText(Text& text, const LayoutSettings& settings)
{
    ReadGraphic(text, settings);
    std::string value;
    if (settings.Read("text", value)) {
        text.SetText(value);
    }
    ReadNumber(settings, "fontSize", text, &Text::SetFontSize);
    ReadNumber(settings, "lineSpacing", text, &Text::SetLineSpacing);
    ReadFlag(settings, "wordWrap", text, &Text::SetWordWrap);
    ReadFlag(settings, "richText", text, &Text::SetRichText);
    std::string alignment;
    if (settings.Read("alignment", alignment)) {
        // Names are compared exactly, including case. The distance from the start of the list is
        // the anchor's value, so "UpperRight" gives 2.
        const auto found = std::find(kAnchorNames.begin(), kAnchorNames.end(), alignment);
        if (found == kAnchorNames.end()) {
            throw settings.Error("alignment", "unknown alignment '" + alignment + "'");
        }
        text.SetAlignment(static_cast<TextAnchor>(found - kAnchorNames.begin()));
    }
    if (settings.Has("sprites")) {
        text.SetSprites(ReadSprites(settings));
    }
}

void ReadImage(Image& image, const LayoutSettings& settings)
{
    ReadGraphic(image, settings);
    std::string sprite;
    if (settings.Read("sprite", sprite)) {
        image.SetSprite(sprite);
    }
    std::vector<float> slice;
    if (settings.Read("slice", slice)) {
        // The size is checked before the four elements are indexed; a shorter list would be read
        // past its end.
        if (slice.size() != 4) {
            throw settings.Error("slice", "a slice border is 4 numbers: left, top, right, bottom");
        }
        image.SetSliceBorder({slice[0], slice[1], slice[2], slice[3]});
    }
}

void ReadCanvasGroup(CanvasGroup& group, const LayoutSettings& settings)
{
    ReadNumber(settings, "alpha", group, &CanvasGroup::SetAlpha);
    ReadFlag(settings, "blocksRaycasts", group, &CanvasGroup::SetBlocksRaycasts);
}

void ReadButton(Button& button, const LayoutSettings& settings)
{
    ReadFlag(settings, "interactable", button, &Button::SetInteractable);
}

void ReadToggle(Toggle& toggle, const LayoutSettings& settings)
{
    ReadFlag(settings, "isOn", toggle, &Toggle::SetIsOnWithoutNotify);
    ReadFlag(settings, "interactable", toggle, &Toggle::SetInteractable);
}

void ReadToggleGroup(ToggleGroup& group, const LayoutSettings& settings)
{
    ReadFlag(settings, "allowSwitchOff", group, &ToggleGroup::SetAllowSwitchOff);
}

void ReadInputField(InputField& field, const LayoutSettings& settings)
{
    // The limit is applied before the text further down, so the text is set with this layout's
    // limit already in place.
    int limit = 0;
    if (settings.Read("characterLimit", limit)) {
        field.SetCharacterLimit(limit);
    }
    ReadFlag(settings, "interactable", field, &InputField::SetInteractable);
    std::string text;
    if (settings.Read("text", text)) {
        field.SetTextWithoutNotify(text);
    }
}

void ReadKeyShortcut(KeyShortcut& shortcut, const LayoutSettings& settings)
{
    std::vector<std::string> names;
    // The result is not looked at: without the key the names stay empty and the shortcut is given
    // an empty key list, unlike the other readers, which leave the widget's value alone.
    settings.Read("keys", names);
    std::vector<KeyCode> keys;
    for (const std::string& name : names) {
        // Keys are gathered in a local list first, so an unknown name throws before SetKeys and
        // the shortcut keeps the keys it had.
        const std::optional<KeyCode> key = KeyShortcut::KeyNamed(name);
        if (!key) {
            throw settings.Error("keys", "unknown key '" + name + "' (Return, Space or Escape)");
        }
        keys.push_back(*key);
    }
    shortcut.SetKeys(std::move(keys));
}

void ReadScrollRect(ScrollRect& scroll, const LayoutSettings& settings)
{
    ReadFlag(settings, "horizontal", scroll, &ScrollRect::SetHorizontal);
    ReadFlag(settings, "vertical", scroll, &ScrollRect::SetVertical);
    ReadNumber(settings, "scrollSensitivity", scroll, &ScrollRect::SetScrollSensitivity);
}

}  // namespace

// Both statics are initialised once, on the first call, and in this order, since the second needs
// the registry. The comma expression runs Register for its effect and yields true. Register is
// handed the registry and must not call Instance itself, because that would enter the
// initialisation still in progress.
ComponentRegistry& ComponentRegistry::Instance()
{
    static ComponentRegistry registry;
    // The engine's own widgets are always known.
    static const bool widgetsRegistered = (WidgetComponents::Register(registry), true);
    (void)widgetsRegistered;
    return registry;
}

// The string is the name a type is registered under, and the second argument its reader. Mask and
// Scrollbar have no settings of this kind and are registered without one. A new setting for a
// widget goes into its reader; a new widget needs a line here.
void WidgetComponents::Register(ComponentRegistry& registry)
{
    registry.Register<Text>("Text", ReadText);
    registry.Register<Image>("Image", ReadImage);
    registry.Register<CanvasGroup>("CanvasGroup", ReadCanvasGroup);
    registry.Register<Mask>("Mask");
    registry.Register<Button>("Button", ReadButton);
    registry.Register<Toggle>("Toggle", ReadToggle);
    registry.Register<ToggleGroup>("ToggleGroup", ReadToggleGroup);
    registry.Register<InputField>("InputField", ReadInputField);
    registry.Register<ScrollRect>("ScrollRect", ReadScrollRect);
    registry.Register<Scrollbar>("Scrollbar");
    registry.Register<KeyShortcut>("KeyShortcut", ReadKeyShortcut);
}

bool WidgetComponents::ReadColor(const LayoutSettings& settings, const std::string& key, Color& out)
{
    // This test comes first because at would throw on a missing key. The output is written only
    // just before returning true, so on an absent or bad colour the caller's value stays as it
    // was.
    if (!settings.Has(key)) {
        return false;
    }
    const nlohmann::json& value = settings.Json().at(key);
    if (value.is_string()) {
        std::optional<Color> parsed = Color::Parse(value.get<std::string>());
        if (!parsed) {
            throw settings.Error(key, "unknown colour '" + value.get<std::string>() + "'");
        }
        out = *parsed;
        return true;
    }
    std::vector<float> channels;
    settings.Read(key, channels);
    if (channels.size() != 3 && channels.size() != 4) {
        throw settings.Error(key, "a colour is a text or 3 or 4 numbers");
    }
    // With three channels the colour is opaque: [1, 0.5, 0] becomes 1, 0.5, 0 with alpha 1.
    out = Color{channels[0], channels[1], channels[2], channels.size() == 4 ? channels[3] : 1.0f};
    return true;
}

}  // namespace engine
