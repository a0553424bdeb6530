/*
 * The scene tree is walked once per frame and its images, texts, pointer highlights and focus
 * marks become commands in a DrawList, run at the end of Draw. Draw first settles the fit, the
 * pointer and the focus, which the drawing methods then read from members. Layout rectangles are
 * turned into pixels through the fit, and Clip must come before the commands it is meant for,
 * since the list applies a clip to all that follow. Pictures, glyphs and assembled panels come
 * from caches; if one drops a texture during the walk, the scene is walked again in immediate
 * mode.
 */
#include "engine/sdl/SceneRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/input/EventSystem.h"
#include "engine/input/IPointerClickHandler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/font/TtfFont.h"
#include "engine/text/Font.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FocusStops.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

namespace {

// Clamped before the conversion, so values outside 0 to 1 cannot wrap around; 0.5 becomes 128.
Uint8 Channel(float value)
{
    return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

SDL_FRect ToSdl(const Rect& pixels)
{
    return SDL_FRect{pixels.x, pixels.y, pixels.width, pixels.height};
}

// The intersection of two pixel rectangles (y-down); zero size when they do not meet.
Rect Intersect(const Rect& a, const Rect& b)
{
    // For spans 0 to 5 and 8 to 12 the left edge is 8 and the right edge 5; the negative width is
    // raised to 0.
    const float left = std::max(a.XMin(), b.XMin());
    const float top = std::max(a.YMin(), b.YMin());
    const float right = std::min(a.XMax(), b.XMax());
    const float bottom = std::min(a.YMax(), b.YMax());
    return Rect(left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top));
}

// Whether the object takes clicks as a widget a player presses (a button, a toggle, a field).
bool IsPressable(const GameObject& object)
{
    // The first kind of widget found decides: a button that is not interactable gives false even
    // when the object also has a toggle.
    if (const Button* button = object.GetComponent<Button>()) {
        return button->IsInteractable();
    }
    if (const Toggle* toggle = object.GetComponent<Toggle>()) {
        return toggle->IsInteractable();
    }
    if (const InputField* field = object.GetComponent<InputField>()) {
        return field->IsInteractable();
    }
    return false;
}

// The nearest pressable widget at or above `object`, or null.
const GameObject* PressableAt(const GameObject* object)
{
    // The object hit is often a child, such as the label in a button, so the search goes up
    // through the parents.
    for (; object != nullptr; object = object->GetParent()) {
        if (IsPressable(*object)) {
            return object;
        }
        if (object->GetComponent<IPointerClickHandler>() != nullptr) {
            return nullptr;  // something else takes the click here
        }
    }
    return nullptr;
}

// The pixel rectangle (y-down) of a layout rectangle's screen bounds.
Rect PixelsOf(const ViewFit& fit, const RectTransform& rect)
{
    return fit.ToPixels(Graphic::ScreenBoundsOf(rect));
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* target)
    : renderer(target), textures(target), atlas(target), drawList(target)
{
}

SceneRenderer::~SceneRenderer()
{
    // Panels are plain texture pointers, so they are destroyed here, while the renderer still
    // exists. The caches and the list are members and clean up after this body.
    ClearPanels();
}

void SceneRenderer::Draw(const ViewFit& viewFit, std::optional<Vector2> pointerAt)
{
    // Clip, MapOf and the drawing methods read these members, so they are set before the walk.
    fit = viewFit;
    screen = fit.ScreenPixels();
    pointer = pointerAt;
    graphicsDrawn = 0;
    glyphsDrawn = 0;

    EventSystem& events = EventSystem::Instance();
    hovered = pointer ? PressableAt(events.Raycast(*pointer)) : nullptr;
    pressed = events.IsPointerDown() ? PressableAt(events.GetPointerData().pointerPress) : nullptr;
    // A press shows only while the pointer is on the widget where it began: sliding off removes
    // the pressed look and sliding back restores it.
    if (pressed != nullptr && pressed != hovered) {
        pressed = nullptr;
    }
    selected = events.GetSelected();
    const std::optional<FocusStops::Stop> focus = FocusStops::Selected();
    selectedLink = focus ? focus->link : std::nullopt;
    if (selected != nullptr && events.GetSelectedLink() && !selectedLink) {
        selected = nullptr;  // a link no longer open shows no focus
    }

    // A frame that drops a texture while it is walked may name it in its list: it is walked
    // again and drawn as it goes.
    const long dropped = TexturesDropped();
    // This first walk records commands without running them, so it can be given up if a texture it
    // names has gone.
    DrawScene(false);
    if (TexturesDropped() != dropped) {
        // The second walk counts again from zero; otherwise each graphic and glyph would be
        // counted twice.
        graphicsDrawn = 0;
        glyphsDrawn = 0;
        DrawScene(true);
    }
    drawList.Run();
}

void SceneRenderer::DrawScene(bool immediate)
{
    drawList.Begin(SDL_Color{Channel(background.r), Channel(background.g), Channel(background.b), 255},
                   immediate);
    // Roots are drawn in list order, so a later root covers an earlier one.
    for (const GameObject* root : Scene::Instance().GetRootObjects()) {
        DrawObject(*root);
    }
}

// Adds up the drops of each place that owns textures. Draw compares the sum before and after a
// walk, so a new cache whose textures the list may name has to be counted here too.
long SceneRenderer::TexturesDropped() const
{
    return textures.TexturesDropped() + atlas.PagesDropped() + panelsDropped;
}

// Draws an object and then everything below it, depth first, so children cover their parent.
// Returning early hides the whole subtree, which is why the object's own active flag is enough
// here.
void SceneRenderer::DrawObject(const GameObject& object)
{
    if (!object.ActiveSelf() || object.IsDestroyRequested()) {
        return;
    }
    // Only a group that is fully transparent ends the walk; partial opacity is left to the drawing
    // of each graphic.
    if (const CanvasGroup* group = object.GetComponent<CanvasGroup>();
        group != nullptr && group->GetAlpha() <= 0.0f) {
        return;
    }
    for (const Component* component : object.GetComponentList()) {
        if (const auto* image = dynamic_cast<const Image*>(component)) {
            DrawImage(*image);
        } else if (const auto* text = dynamic_cast<const Text*>(component)) {
            DrawText(*text);
        }
    }
    // After the object's own graphics and before its children: the highlight lies over the first
    // and under the second.
    DrawInteraction(object);
    for (int i = 0; i < object.GetChildCount(); ++i) {
        DrawObject(*object.GetChild(i));
    }
    // Comes last so that the object's children cannot cover the focus ring.
    DrawFocus(object);
}

const TextureCache::Picture* SceneRenderer::PictureFor(const std::string& file, const Rect& drawn)
{
    const Rect screen = fit.ScreenPixels();
    const auto side = [](float wanted, float screenSide) {
        // NaN and the infinities fall to nothing or to the screen's side.
        const float most = std::max(1.0f, std::min(screenSide, static_cast<float>(TextureCache::kMaxPixels)));
        // With a limit of 1920, a wanted side of 5000 gives 1920 and one of 0.4 gives 0. A
        // comparison with NaN is false, so NaN gives 0 as well.
        return wanted >= 1.0f ? static_cast<int>(std::min(wanted, most)) : 0;
    };
    return textures.Get(file, side(drawn.width, screen.width), side(drawn.height, screen.height));
}

void SceneRenderer::DrawImage(const Image& image)
{
    const Color color = StateTint(image.GetGameObject(), image.GetDrawColor());
    const Rect pixels = fit.ToPixels(image.GetScreenRect());
    // Clip does more than test: it also sets the list's clip for the commands below.
    if (color.a <= 0.0f || !Clip(image.GetClipRect(), pixels)) {
        return;
    }
    ++graphicsDrawn;
    // An image without a sprite is a plain rectangle in its colour.
    if (image.GetSprite().empty()) {
        Fill(pixels, color);
        return;
    }
    const std::optional<std::string> file = image.FindPicture();
    // A sliced picture is cut from its own size; a whole one is made at the size it is drawn.
    const Rect snapped(std::round(pixels.x), std::round(pixels.y),
                       std::round(pixels.XMax()) - std::round(pixels.x),
                       std::round(pixels.YMax()) - std::round(pixels.y));
    // The snapped rectangle rounds its edges, not its size, so images that share an edge still
    // meet: 10.4 to 20.6 becomes 10 to 21, which is 11 wide.
    const TextureCache::Picture* picture = !file              ? nullptr
                                           : image.IsSliced() ? textures.Get(*file, 0, 0)
                                                              : PictureFor(*file, snapped);
    // A sprite whose picture cannot be had draws nothing, not even a plain rectangle.
    if (picture == nullptr) {
        return;
    }
    const SDL_Color tint{Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
    if (!image.IsSliced()) {
        const SDL_FRect target = ToSdl(snapped);
        // An opaque picture drawn untinted pixel for pixel covers what is under it: blending it
        // would give its own pixels back, at many times the cost of copying them.
        int textureWidth = 0;
        int textureHeight = 0;
        SDL_QueryTexture(picture->texture, nullptr, nullptr, &textureWidth, &textureHeight);
        // Compared as bytes, the form in which the tint reaches SDL: 0.999 rounds to 255 and still
        // counts as untinted. With blending off an opacity below 255 would have no effect, so
        // alpha is part of the test.
        const bool untinted = Channel(color.r) == 255 && Channel(color.g) == 255 && Channel(color.b) == 255 &&
                              Channel(color.a) == 255;
        const bool copied = picture->opaque && untinted &&
                            static_cast<float>(textureWidth) == snapped.width &&
                            static_cast<float>(textureHeight) == snapped.height;
        drawList.Copy(picture->texture, nullptr, target, tint,
                      copied ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        return;
    }
    // Nine pieces: the corners keep their size (in layout units), the edges and middle stretch.
    int textureWidth = 0;
    int textureHeight = 0;
    SDL_QueryTexture(picture->texture, nullptr, nullptr, &textureWidth, &textureHeight);
    // Borders are given in the picture's own pixels, and the texture may have another size: for a
    // picture 200 wide in a texture 100 wide, a border of 20 covers 10 texture columns.
    const float toTextureX = static_cast<float>(textureWidth) / static_cast<float>(picture->width);
    const float toTextureY = static_cast<float>(textureHeight) / static_cast<float>(picture->height);
    const Image::Border& border = image.GetSliceBorder();
    // Corners shrink together when the rectangle is smaller than the two borders.
    const float shrinkX = std::min(1.0f, pixels.width / std::max(1e-3f, (border[0] + border[2]) * fit.scale));
    // Two borders of 20 at scale 2 need 80 pixels; in a rectangle of 40 the factor is 0.5 and each
    // corner takes 20. The small lower limit avoids a division by zero when there are no borders.
    const float shrinkY =
        std::min(1.0f, pixels.height / std::max(1e-3f, (border[1] + border[3]) * fit.scale));
    // Borders 0 and 2 cut the columns at left and right, 1 and 3 the rows at top and bottom.
    const float sourceX[4] = {0.0f, border[0] * toTextureX,
                              static_cast<float>(textureWidth) - border[2] * toTextureX,
                              static_cast<float>(textureWidth)};
    const float sourceY[4] = {0.0f, border[1] * toTextureY,
                              static_cast<float>(textureHeight) - border[3] * toTextureY,
                              static_cast<float>(textureHeight)};
    // Whole pixels, so that neighbouring pieces meet without a seam.
    const float targetX[4] = {
        std::round(pixels.XMin()), std::round(pixels.XMin() + border[0] * fit.scale * shrinkX),
        std::round(pixels.XMax() - border[2] * fit.scale * shrinkX), std::round(pixels.XMax())};
    const float targetY[4] = {
        std::round(pixels.YMin()), std::round(pixels.YMin() + border[1] * fit.scale * shrinkY),
        std::round(pixels.YMax() - border[3] * fit.scale * shrinkY), std::round(pixels.YMax())};
    // Entries 0 to 3 are the column edges and 4 to 7 the row edges. Target edges count from the
    // panel's own corner, so a panel that moves without changing its cuts keeps its cache key, and
    // entries 3 and 7 are its width and height.
    Slices slices;
    for (int i = 0; i < 4; ++i) {
        slices.source[i] = static_cast<int>(std::lround(sourceX[i]));
        slices.source[4 + i] = static_cast<int>(std::lround(sourceY[i]));
        slices.target[i] = static_cast<int>(targetX[i] - targetX[0]);
        slices.target[4 + i] = static_cast<int>(targetY[i] - targetY[0]);
    }
    // The pieces put together once and copied whole while the panel keeps its place inside the
    // clip (clipped pieces are scaled from a clipped source, which the whole one cannot give).
    const SDL_Rect whole{static_cast<int>(targetX[0]), static_cast<int>(targetY[0]), slices.target[3],
                         slices.target[7]};
    // Compares with the clip that the call to Clip above has set. Without a panel the code falls
    // through to the nine separate pieces.
    if (Unclipped(whole)) {
        if (SDL_Texture* panel = PanelFor(*file, *picture, slices)) {
            const SDL_FRect target{targetX[0], targetY[0], static_cast<float>(whole.w),
                                   static_cast<float>(whole.h)};
            drawList.Copy(panel, nullptr, target, tint, SDL_BLENDMODE_BLEND);
            return;
        }
    }
    // DrawSlices reads the tint back from the texture, so it has to be set first.
    SDL_SetTextureColorMod(picture->texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(picture->texture, tint.a);
    DrawSlices(picture->texture, slices, targetX[0], targetY[0], false);
}

// Draws the nine pieces with their corner at the given position. With `now` they go straight to
// the renderer, as PanelFor needs for its render target; otherwise they join the list.
void SceneRenderer::DrawSlices(SDL_Texture* texture, const Slices& slices, float x, float y, bool now)
{
    // The texture's own tint and blending are the pieces'.
    SDL_Color tint{};
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureColorMod(texture, &tint.r, &tint.g, &tint.b);
    SDL_GetTextureAlphaMod(texture, &tint.a);
    SDL_GetTextureBlendMode(texture, &blend);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const SDL_Rect source{slices.source[column], slices.source[4 + row],
                                  slices.source[column + 1] - slices.source[column],
                                  slices.source[4 + row + 1] - slices.source[4 + row]};
            const SDL_FRect target{x + static_cast<float>(slices.target[column]),
                                   y + static_cast<float>(slices.target[4 + row]),
                                   static_cast<float>(slices.target[column + 1] - slices.target[column]),
                                   static_cast<float>(slices.target[4 + row + 1] - slices.target[4 + row])};
            // A border of zero, or corners that meet in the middle, leaves pieces without area.
            if (source.w <= 0 || source.h <= 0 || target.w <= 0.0f || target.h <= 0.0f) {
                continue;
            }
            if (now) {
                // SDL applies the texture's own tint and blending here, so they are not passed on.
                SDL_RenderCopyF(renderer, texture, &source, &target);
            } else {
                drawList.Copy(texture, &source, target, tint, blend);
            }
        }
    }
}

// Whether the area lies wholly inside the current clip, or inside the output when there is none.
// Touching the edge counts as inside. An empty area gives false, which keeps PanelFor from being
// asked for a texture without size.
bool SceneRenderer::Unclipped(const SDL_Rect& area) const
{
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    const SDL_Rect bounds = drawList.Clip().value_or(SDL_Rect{0, 0, width, height});
    return area.w > 0 && area.h > 0 && area.x >= bounds.x && area.y >= bounds.y &&
           area.x + area.w <= bounds.x + bounds.w && area.y + area.h <= bounds.y + bounds.h;
}

SDL_Texture* SceneRenderer::PanelFor(const std::string& file, const TextureCache::Picture& picture,
                                     const Slices& slices)
{
    // The source texture and all cuts are part of the key, so a resized panel or a reloaded
    // picture gets a new entry and never an outdated one.
    const PanelKey key{file, picture.texture, slices.source, slices.target};
    // The entry found may be null, which tells the caller to draw piece by piece without another
    // attempt.
    if (auto found = panels.find(key); found != panels.end()) {
        return found->second;
    }
    // A full cache is emptied as a whole. That raises panelsDropped, so Draw notices that commands
    // already recorded may name a destroyed panel.
    if (static_cast<int>(panels.size()) >= kMaxPanels) {
        ClearPanels();
    }
    SDL_Texture* panel = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                           slices.target[3], slices.target[7]);
    // Remembered because the panel is drawn by switching the render target, and later drawing must
    // go back to where it went before.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    if (panel == nullptr || SDL_SetRenderTarget(renderer, panel) != 0) {
        if (panel != nullptr) {
            SDL_DestroyTexture(panel);
        }
        panels.emplace(key, nullptr);  // drawn piece by piece from now on
        return nullptr;
    }
    // Each piece copied as it is (scaled where it stretches): the panel's pixels are the ones
    // each piece would have been blended with.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    // Cleared to full transparency, so a place that no piece covers shows what lies under the
    // panel.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_NONE);
    // Drawn without any tint: the tint is applied when the panel is copied, so one panel serves
    // the normal, hovered and pressed looks.
    SDL_SetTextureColorMod(picture.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(picture.texture, 255);
    DrawSlices(picture.texture, slices, 0.0f, 0.0f, true);
    // The texture is shared through the cache, and DrawSlices takes the blending of recorded
    // pieces from it, so blending has to be switched on again.
    SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer, previous);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(panel, SDL_BLENDMODE_BLEND);
    // The panel is copied at its own size onto whole pixels, so no smoothing is wanted.
    SDL_SetTextureScaleMode(panel, SDL_ScaleModeNearest);
    panels.emplace(key, panel);
    return panel;
}

// Null entries stand for panels that could not be made: they are not counted as dropped, and
// removing them allows a new attempt.
void SceneRenderer::ClearPanels()
{
    for (auto& [key, panel] : panels) {
        if (panel != nullptr) {
            SDL_DestroyTexture(panel);
            ++panelsDropped;
        }
    }
    panels.clear();
}

void SceneRenderer::DrawText(const Text& text)
{
    if (text.GetText().empty()) {
        return;
    }
    const float opacity = CanvasGroup::EffectiveAlpha(text.GetGameObject());
    if (opacity <= 0.0f) {
        return;
    }
    // Glyphs may reach past the rectangle: only the masks and the screen clip them.
    const std::optional<Rect> layoutClip = text.GetClipRect();
    // The part of the screen the masks leave open; the lines below are tested against it.
    Rect visible = layoutClip ? Intersect(screen, fit.ToPixels(*layoutClip)) : screen;
    if (!Clip(layoutClip, visible)) {
        return;
    }
    const TextLayout& layout = text.GetLayout();
    if (layout.Glyphs().empty()) {
        return;
    }
    ++graphicsDrawn;
    const BoxMap map = MapOf(text);
    // Font sizes are in box units, and this turns them into pixels: a size of 20 at 1.5 pixels per
    // unit asks the atlas for 30.
    const float unitsToPixels = std::abs(map.unitY);
    const GlyphAtlas::FontFile font = FontOf(text);
    const RichTextDocument& document = text.GetDocument();
    std::optional<std::string> hoveredLink;
    // The link search is needed only when there is a pointer and the text has links.
    if (pointer && !document.links.empty()) {
        hoveredLink = text.FindLink(*pointer);
    }
    const auto& glyphs = layout.Glyphs();
    for (const TextLine& line : layout.Lines()) {
        const float top = map.At(0.0f, line.top).y;
        const float bottom = map.At(0.0f, line.top + line.height).y;
        // Lines wholly above or below the visible part are skipped, which spares long scrolled
        // texts most of their glyphs. A line that is partly visible is drawn whole and cut by the
        // clip.
        if (bottom < visible.YMin() || top > visible.YMax()) {
            continue;
        }
        for (std::size_t i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i) {
            const TextGlyph& glyph = glyphs[i];
            Color color = glyph.color;
            // The opacity of the groups above is not in the glyph's colour, so it is multiplied in
            // here.
            color.a *= opacity;
            const bool inLink = glyph.link >= 0;
            // A negative index means no link. Links are compared by their text, so two places that
            // carry the same link light up together.
            const bool lit =
                inLink && hoveredLink && document.links[static_cast<std::size_t>(glyph.link)] == *hoveredLink;
            // Drawn before the glyph, so that its light band lies under it.
            if (lit) {
                const Vector2 from = map.At(glyph.x, line.top);
                const Vector2 to = map.At(glyph.x + glyph.advance, line.top + line.height);
                Fill(Rect(from.x, from.y, to.x - from.x, to.y - from.y),
                     Color{color.r, color.g, color.b, color.a * 0.18f});
            }
            if (glyph.IsSprite()) {
                const std::optional<std::string> file = text.FindSpritePicture(glyph.spriteIndex);
                const Vector2 from = map.At(glyph.x, glyph.baseline - glyph.ascent);
                const Vector2 to = map.At(glyph.x + glyph.advance, glyph.baseline + glyph.descent);
                const Rect box(from.x, from.y, to.x - from.x, to.y - from.y);
                const Rect snapped(std::round(box.x), std::round(box.y), std::round(box.width),
                                   std::round(box.height));
                // Sprites keep their own colours: the tint is white and only the opacity applies,
                // whatever the text colour.
                if (const TextureCache::Picture* picture = file ? PictureFor(*file, snapped) : nullptr) {
                    const SDL_FRect target = ToSdl(snapped);
                    drawList.Copy(picture->texture, nullptr, target,
                                  SDL_Color{255, 255, 255, Channel(opacity)}, SDL_BLENDMODE_BLEND);
                }
            } else if (glyph.codePoint < U' ') {
                // Line breaks and other control characters take room but show nothing.
            } else if (const GlyphAtlas::Glyph* drawn = atlas.Find(
                           font, glyph.codePoint, static_cast<int>(std::lround(glyph.size * unitsToPixels)),
                           glyph.bold, glyph.italic)) {
                // The pen is rounded first and the glyph's whole offsets are added after, so atlas
                // pixels land exactly on screen pixels. A pen at 10.6 and a left offset of 2 give
                // 13. The glyph is used at once, because the next Find may empty the atlas.
                const Vector2 pen = map.At(glyph.x, glyph.baseline);
                const SDL_Rect source{drawn->x, drawn->y, drawn->width, drawn->height};
                const SDL_FRect target{std::round(pen.x) + static_cast<float>(drawn->left),
                                       std::round(pen.y) - static_cast<float>(drawn->top),
                                       static_cast<float>(drawn->width), static_cast<float>(drawn->height)};
                // Atlas glyphs are white, so multiplying by the tint gives the text colour.
                drawList.Copy(
                    drawn->page, &source, target,
                    SDL_Color{Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)},
                    SDL_BLENDMODE_BLEND);
                ++glyphsDrawn;
            }
            if (inLink) {
                // Links are underlined; the one under the pointer more strongly.
                const float thickness =
                    std::max(1.0f, std::round(glyph.size * unitsToPixels * (lit ? 0.1f : 0.06f)));
                // Drawn glyph by glyph, each piece as wide as the advance, so the pieces join into
                // one line, also under spaces and sprites. At 30 pixels the line is 2 thick, and 3
                // when lit.
                const Vector2 from = map.At(glyph.x, glyph.baseline + glyph.descent * 0.4f);
                const Vector2 to = map.At(glyph.x + glyph.advance, glyph.baseline);
                Fill(Rect(from.x, std::round(from.y), to.x - from.x, thickness), color);
            }
        }
    }
}

// Only the object itself is compared, so a picture on a child of the widget is not tinted. Opacity
// stays as it is.
Color SceneRenderer::StateTint(const GameObject& object, Color color) const
{
    // Tested first, because Draw keeps a pressed widget only when it is hovered as well; the other
    // order would never show a press.
    if (&object == pressed) {
        return Color{color.r * 0.78f, color.g * 0.78f, color.b * 0.78f, color.a};
    }
    if (&object == hovered) {
        // A little darker: a picture in its own colours (white tint) has no lighter tint.
        return Color{color.r * 0.9f, color.g * 0.9f, color.b * 0.9f, color.a};
    }
    return color;
}

void SceneRenderer::DrawInteraction(const GameObject& object)
{
    // A widget with a picture shows its state in the picture's tint; others get a light over it.
    if (&object != hovered || object.GetComponent<Image>() != nullptr) {
        return;
    }
    const RectTransform& rect = object.GetRectTransform();
    const Rect pixels = PixelsOf(fit, rect);
    if (!Clip(Mask::ClipRect(object), pixels)) {
        return;
    }
    // Fill knows nothing of groups, so a faded widget has to fade its highlight here.
    const float opacity = CanvasGroup::EffectiveAlpha(object);
    Fill(pixels, &object == pressed ? Color{0.0f, 0.0f, 0.0f, 0.16f * opacity}
                                    : Color{1.0f, 1.0f, 1.0f, 0.22f * opacity});
}

void SceneRenderer::DrawFocus(const GameObject& object)
{
    if (&object != selected) {
        return;
    }
    // Never thinner than 2 pixels: scale 0.5 gives 2 and scale 2 gives 4.
    const float width = std::max(2.0f, std::round(2.0f * fit.scale));
    if (selectedLink) {
        // Around each line of the link, clear of its glyphs, over a light wash of the focus colour.
        const float across = std::max(3.0f, std::round(4.0f * fit.scale));
        // At scale 1 the ring is 2 thick, with 4 across and 2 down: a line of 100 by 20 gets a
        // ring of 112 by 24 that starts 6 to the left and 2 above.
        const float down = std::max(1.0f, std::round(1.5f * fit.scale));
        const Text* label = FocusStops::LabelOf(object);
        for (const Rect& line : label != nullptr ? label->LinkBounds(*selectedLink) : std::vector<Rect>{}) {
            const Rect pixels = fit.ToPixels(line);
            // Lines sit close: above and below, the ring keeps to the line's own band.
            const Rect ring(std::round(pixels.x - across - width), std::round(pixels.y - down),
                            std::round(pixels.width + 2 * (across + width)),
                            std::round(pixels.height + 2 * down));
            // A line scrolled out of its mask is skipped while others of the same link may still
            // show. DrawRing also sets the clip that the wash below relies on.
            if (!DrawRing(ring, width, Mask::ClipRect(object))) {
                continue;
            }
            Color wash = focusColor;
            wash.a *= 0.1f;
            Fill(Rect(ring.x + width, ring.y + width, ring.width - 2 * width, ring.height - 2 * width), wash);
        }
        // A focused link takes the place of the ring around the whole object.
        return;
    }
    DrawRing(PixelsOf(fit, object.GetRectTransform()), width, Mask::ClipRect(object));
    // The caret belongs to the selected field only, and it is drawn after the ring.
    if (const InputField* field = object.GetComponent<InputField>()) {
        DrawCaret(*field);
    }
}

// Draws four bars along the inside of the rectangle. False means that nothing was visible and
// nothing was drawn.
bool SceneRenderer::DrawRing(const Rect& pixels, float width, std::optional<Rect> layoutClip)
{
    // Tested with 4 pixels more on each side, so a rectangle without width or height still has an
    // area to test.
    if (!Clip(layoutClip, Rect(pixels.x - 4, pixels.y - 4, pixels.width + 8, pixels.height + 8))) {
        return false;
    }
    Fill(Rect(pixels.XMin(), pixels.YMin(), pixels.width, width), focusColor);
    Fill(Rect(pixels.XMin(), pixels.YMax() - width, pixels.width, width), focusColor);
    Fill(Rect(pixels.XMin(), pixels.YMin(), width, pixels.height), focusColor);
    Fill(Rect(pixels.XMax() - width, pixels.YMin(), width, pixels.height), focusColor);
    return true;
}

void SceneRenderer::DrawCaret(const InputField& field)
{
    const Text* label = field.GetTextComponent();
    if (label == nullptr || !label->GetGameObject().ActiveInHierarchy()) {
        return;
    }
    const BoxMap map = MapOf(*label);
    const TextLayout& layout = label->GetLayout();
    const auto& glyphs = layout.Glyphs();
    // Text being composed is taken to stand in the shown text from the caret on: with the caret at
    // 3 and 2 composed characters, the bar is drawn at boundary 5.
    const std::size_t caret = field.GetCaretPosition();
    const std::size_t composed = Utf8::Length(field.GetComposition());
    // The box x of a character boundary of the shown text.
    auto edge = [&](std::size_t index) {
        // Boundary n is the left edge of glyph n. Past the last glyph it is that glyph's right
        // edge; without glyphs it is the start of the first line, or 0 without lines.
        if (index < glyphs.size()) {
            return glyphs[index].x;
        }
        if (!glyphs.empty()) {
            return glyphs.back().x + glyphs.back().advance;
        }
        return layout.Lines().empty() ? 0.0f : layout.Lines().front().x;
    };
    const FontMetrics metrics = label->GetFont()->Metrics(label->GetFontSize());
    // Only the first line is used for the height. An empty layout falls back to the font's
    // metrics, so an empty field still shows a caret of full height.
    const float lineTop = layout.Lines().empty() ? 0.0f : layout.Lines().front().top;
    const float baseline = layout.Lines().empty() ? metrics.ascent : layout.Lines().front().baseline;
    Color ink = label->GetDrawColor();
    if (const auto selection = field.GetSelection()) {
        // The selected characters under a light wash of the focus colour.
        const Vector2 from = map.At(edge(selection->first), lineTop);
        const Vector2 to = map.At(edge(selection->second), lineTop + metrics.ascent + metrics.descent);
        // Built from minimum and distance, so the size stays positive whichever corner comes
        // first; Fill drops negative sizes.
        const Rect area(std::min(from.x, to.x), std::min(from.y, to.y), std::abs(to.x - from.x),
                        std::abs(to.y - from.y));
        if (Clip(label->GetClipRect(), area)) {
            Color wash = focusColor;
            wash.a *= 0.35f;
            Fill(area, wash);
        }
    }
    if (composed > 0) {
        // Composed text is marked by a line half a descent below the baseline, from the caret to
        // the end of the composition.
        const Vector2 from = map.At(edge(caret), baseline + metrics.descent * 0.5f);
        const Vector2 to = map.At(edge(caret + composed), baseline);
        Fill(Rect(from.x, std::round(from.y), to.x - from.x, std::max(1.0f, std::round(fit.scale * 1.5f))),
             ink);
    }
    const Vector2 top = map.At(edge(caret + composed), lineTop);
    const Vector2 bottom = map.At(edge(caret + composed), lineTop + metrics.ascent + metrics.descent);
    // The bar has no width in the layout, so a strip of 4 pixels around it is tested instead.
    if (!Clip(label->GetClipRect(), Rect(top.x - 2, top.y, 4, bottom.y - top.y))) {
        return;
    }
    // At least one pixel wide, so it does not vanish at small scales; scale 2 gives 3.
    Fill(Rect(std::round(top.x), top.y, std::max(1.0f, std::round(fit.scale * 1.5f)), bottom.y - top.y),
         focusColor);
}

// Sets the clip for the commands that follow and tells whether any of the pixels can be seen.
// Callers must not draw after false, because the clip of an earlier object may still be set.
bool SceneRenderer::Clip(std::optional<Rect> layoutClip, const Rect& pixels)
{
    Rect visible = Intersect(screen, pixels);
    if (layoutClip) {
        const Rect clipPixels = fit.ToPixels(*layoutClip);
        visible = Intersect(visible, clipPixels);
        // Both edges are rounded and the size is their difference: a mask from 10.4 to 20.6 clips
        // to 10 with a width of 11, and masks that share an edge neither overlap nor leave a gap.
        const SDL_Rect clip{
            static_cast<int>(std::lround(clipPixels.x)), static_cast<int>(std::lround(clipPixels.y)),
            static_cast<int>(std::lround(clipPixels.XMax())) - static_cast<int>(std::lround(clipPixels.x)),
            static_cast<int>(std::lround(clipPixels.YMax())) - static_cast<int>(std::lround(clipPixels.y))};
        // A very thin mask can round to nothing: 10.1 to 10.4 has both edges at 10.
        if (clip.w <= 0 || clip.h <= 0) {
            return false;
        }
        drawList.SetClip(clip);
    } else {
        // Without this an unmasked object would be cut by the mask of the one drawn before it.
        drawList.SetClip(std::nullopt);
    }
    return visible.width > 0.0f && visible.height > 0.0f;
}

// Adds a rectangle under the clip in force. Nothing is rounded here, so callers that need sharp
// edges pass whole pixels.
void SceneRenderer::Fill(const Rect& pixels, Color color)
{
    if (color.a <= 0.0f || pixels.width <= 0.0f || pixels.height <= 0.0f) {
        return;
    }
    drawList.Fill(ToSdl(pixels),
                  SDL_Color{Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)});
}

// Maps two points of the text box to pixels and takes their difference as pixels per unit: an
// origin at 100 and a corner at 102 give 2. Only one factor per axis is kept, so a rotation would
// be lost.
SceneRenderer::BoxMap SceneRenderer::MapOf(const Text& text) const
{
    const Vector3 origin = text.BoxToWorld(0.0f, 0.0f);
    const Vector3 unit = text.BoxToWorld(1.0f, 1.0f);
    BoxMap map;
    map.origin = fit.ToPixel({origin.x, origin.y});
    const Vector2 corner = fit.ToPixel({unit.x, unit.y});
    map.unitX = corner.x - map.origin.x;
    map.unitY = corner.y - map.origin.y;
    return map;
}

GlyphAtlas::FontFile SceneRenderer::FontOf(const Text& text)
{
    if (const auto* ttf = dynamic_cast<const TtfFont*>(text.GetFont().get())) {
        return {ttf->File(), ttf->FaceIndex()};
    }
    // A font without a file (fixed metrics): the glyphs come from the system font.
    if (!systemFont) {
        const auto found = TtfFont::FindSystemFontFile();
        systemFont = found ? GlyphAtlas::FontFile{found->first, found->second} : GlyphAtlas::FontFile{};
    }
    return *systemFont;
}

}  // namespace engine
