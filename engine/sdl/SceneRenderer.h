#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/sdl/DrawList.h"
#include "engine/sdl/GlyphAtlas.h"
#include "engine/sdl/TextureCache.h"
#include "engine/sdl/ViewFit.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class GameObject;
class Image;
class InputField;
class Text;

// Draws the scene's object tree into an SDL renderer, in hierarchy order (a parent, then its
// children): pictures (tinted, sliced, PNG/JPEG/SVG), rich-text labels from their layouts
// (colour, size, bold, italic, inline sprites, links underlined and lit under the pointer),
// each graphic at its canvas groups' opacity and clipped to its masks. On top of that it shows
// what input will act on: the button, toggle or field under the pointer is lit (its picture,
// or a light over it; darkened while pressed), the selected object (or the selected link of a label) has a
// focus ring, and the selected input field its caret and its input method composition underlined. Subtrees
// switched off, fully transparent or outside the screen or their masks cost nothing but the walk.
class SceneRenderer {
public:
    static constexpr int kMaxPanels = 32;

    explicit SceneRenderer(SDL_Renderer* renderer);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // --- settings
    // The colour around the layout's screen when the output's shape differs.
    void SetBackground(Color value) { background = value; }
    // The colour of the focus ring and the caret.
    void SetFocusColor(Color value) { focusColor = value; }

    // Clears the output and draws the scene fitted into it. `pointer` is where the pointer is
    // (layout units), absent when it is outside the window or there is none (touch released).
    void Draw(const ViewFit& fit, std::optional<Vector2> pointer);

    // --- statistics of the last Draw
    int GraphicsDrawn() const { return graphicsDrawn; }
    int GlyphsDrawn() const { return glyphsDrawn; }
    // The commands taken from the picture kept of the frames before instead of drawn again.
    int CommandsReused() const { return drawList.Reused(); }
    GlyphAtlas& Atlas() { return atlas; }

private:
    // A text box's mapping to pixels: pixel = origin + (x * unitX, y * unitY).
    struct BoxMap {
        Vector2 origin;
        float unitX = 1.0f;
        float unitY = 1.0f;
        Vector2 At(float x, float y) const { return {origin.x + x * unitX, origin.y + y * unitY}; }
    };

    // A sliced picture's nine pieces: the column then row edges in the texture, and where they
    // go, from the panel's top-left corner (whole pixels).
    struct Slices {
        std::array<int, 8> source{};
        std::array<int, 8> target{};
    };
    // A sliced picture put together at one size.
    using PanelKey = std::tuple<std::string, SDL_Texture*, std::array<int, 8>, std::array<int, 8>>;

    void DrawObject(const GameObject& object);
    void DrawImage(const Image& image);
    // The nine pieces of a sliced picture with the panel's top-left corner at (x, y) pixels.
    // Drawn now (into the current target) or in the frame's list.
    void DrawSlices(SDL_Texture* texture, const Slices& slices, float x, float y, bool now);
    // The frame's walk over the scene into the draw list.
    void DrawScene(bool immediate);
    // How many textures were dropped so far (a frame that drops any cannot be kept).
    long TexturesDropped() const;
    // Whether `area` (pixels) lies wholly inside the current clip and the output.
    bool Unclipped(const SDL_Rect& area) const;
    // The sliced picture put together at its drawn size, made on first use; null when the
    // renderer cannot draw into a texture.
    SDL_Texture* PanelFor(const std::string& file, const TextureCache::Picture& picture,
                          const Slices& slices);
    void ClearPanels();
    void DrawText(const Text& text);
    // A widget's picture colour a little darker while the pointer is over it, more while pressed.
    Color StateTint(const GameObject& object, Color color) const;
    // The hover or press light over a widget without a picture; a focus ring; a field's caret.
    void DrawInteraction(const GameObject& object);
    void DrawFocus(const GameObject& object);
    // A focus ring of `width` pixels just inside `pixels`, clipped to the layout clip (the clip
    // stays set); false when none of it can be seen.
    bool DrawRing(const Rect& pixels, float width, std::optional<Rect> layoutClip);
    void DrawCaret(const InputField& field);
    // Sets the pixel clip for a graphic; false when nothing of `pixels` can be seen.
    bool Clip(std::optional<Rect> layoutClip, const Rect& pixels);
    void Fill(const Rect& pixels, Color color);
    // The picture for drawing it over `drawn` (pixels): made no larger than the screen it is
    // drawn on (a picture stretched past the screen shows no more pixels than the screen has)
    // and clamped before it becomes a count, however large the rectangle.
    const TextureCache::Picture* PictureFor(const std::string& file, const Rect& drawn);
    BoxMap MapOf(const Text& text) const;
    // The font file the label's glyphs are drawn from.
    GlyphAtlas::FontFile FontOf(const Text& text);

    SDL_Renderer* renderer;
    TextureCache textures;
    GlyphAtlas atlas;
    Color background{0.12f, 0.12f, 0.12f, 1.0f};
    Color focusColor{0.16f, 0.45f, 0.55f, 1.0f};
    std::optional<GlyphAtlas::FontFile> systemFont;
    std::map<PanelKey, SDL_Texture*> panels;
    long panelsDropped = 0;
    DrawList drawList;
    // --- this frame
    ViewFit fit;
    Rect screen;
    std::optional<Vector2> pointer;
    const GameObject* hovered = nullptr;
    const GameObject* pressed = nullptr;
    const GameObject* selected = nullptr;
    // The link of the selected object's label the focus rests on, if any.
    std::optional<std::string> selectedLink;
    int graphicsDrawn = 0;
    int glyphsDrawn = 0;
};

}  // namespace engine
