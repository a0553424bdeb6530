/*
 * Records a frame's draw commands and replays them, keeping a leading run that repeats from frame
 * to frame as one picture. A frame goes through Begin, then Copy and Fill, then Run, which
 * compares the new commands with those in the picture (`kept`) and those of the last frame
 * (`previous`). In immediate mode nothing is recorded and each command is drawn as it arrives.
 */
#include "engine/sdl/DrawList.h"

#include <algorithm>

namespace engine {

namespace {

// A kept picture pays for itself when the commands it stands for cost at least twice what
// copying it does. Costs in copied pixels: a blended pixel costs several, each command some more.
constexpr double kCostWorthKeeping = 2.0;
constexpr double kBlendedPixelCost = 8.0;
constexpr double kCommandCost = 256.0;

bool SameColor(SDL_Color a, SDL_Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// The output's own pixel format: a picture kept in it blends exactly as the output does.
Uint32 OutputFormat(SDL_Renderer* renderer)
{
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    return window != nullptr ? SDL_GetWindowPixelFormat(window)
                             : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
}

}  // namespace

// The source and clip rectangles count only where they are used. Textures are compared by address,
// not by their pixels.
bool DrawList::Command::operator==(const Command& other) const
{
    return texture == other.texture && wholeSource == other.wholeSource &&
           (wholeSource || SameRect(source, other.source)) && target.x == other.target.x &&
           target.y == other.target.y && target.w == other.target.w && target.h == other.target.h &&
           SameColor(color, other.color) && blend == other.blend && clipped == other.clipped &&
           (!clipped || SameRect(clip, other.clip));
}

DrawList::DrawList(SDL_Renderer* target) : renderer(target) {}

DrawList::~DrawList()
{
    DropPicture();
}

void DrawList::Begin(SDL_Color color, bool now)
{
    background = color;
    immediate = now;
    clip.reset();
    commands.clear();
    if (immediate) {
        Forget();
        Clear();
    }
}

void DrawList::Copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& target, SDL_Color tint,
                    SDL_BlendMode blend)
{
    Command command;
    command.texture = texture;
    command.wholeSource = source == nullptr;
    command.source = source != nullptr ? *source : SDL_Rect{};
    command.target = target;
    command.color = tint;
    command.blend = blend;
    // The clip in force now is stored with the command, so later clip changes do not touch it.
    command.clipped = clip.has_value();
    command.clip = clip.value_or(SDL_Rect{});
    if (immediate) {
        Execute(command);
    } else {
        commands.push_back(command);
    }
}

void DrawList::Fill(const SDL_FRect& area, SDL_Color color)
{
    // A null texture marks a solid fill for Execute.
    Copy(nullptr, nullptr, area, color, SDL_BLENDMODE_BLEND);
}

void DrawList::Run()
{
    reused = 0;
    if (immediate) {
        SDL_RenderSetClipRect(renderer, nullptr);
        return;
    }
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    // A picture painted at another size or over another background cannot stand for this frame's
    // start.
    const bool sameStart = picture != nullptr && keptWidth == width && keptHeight == height &&
                           SameColor(keptBackground, background);
    const std::size_t sharedWithKept = sameStart ? SharedPrefix(commands, kept) : 0;
    const std::size_t sharedWithLast = SharedPrefix(commands, previous);
    std::size_t from = 0;
    // With 40 commands in the picture, a frame that repeats them and shares no more than 40 with
    // the last frame keeps it. Sharing 55 with the last frame leads to the cost check, so the
    // picture can grow to 55.
    if (sameStart && sharedWithKept == kept.size() && sharedWithLast <= kept.size()) {
        from = kept.size();
    } else {
        double cost = 0.0;
        for (std::size_t i = 0; i < sharedWithLast; ++i) {
            const Command& command = commands[i];
            const double area = static_cast<double>(command.target.w) * static_cast<double>(command.target.h);
            cost += kCommandCost + area * (command.blend == SDL_BLENDMODE_NONE ? 1.0 : kBlendedPixelCost);
        }
        // At 1080 x 1920 the bar is 4,147,200. One blended full-screen copy costs 256 + 2,073,600
        // * 8 = 16,589,056 and passes; an unblended one costs 2,073,856 and does not.
        const bool worth = cost >= kCostWorthKeeping * static_cast<double>(width) * height;
        if (worth && (keptWidth != width || keptHeight != height || picture == nullptr)) {
            DropPicture();
            picture =
                SDL_CreateTexture(renderer, OutputFormat(renderer), SDL_TEXTUREACCESS_TARGET, width, height);
            keptWidth = width;
            keptHeight = height;
        }
        if (worth && picture != nullptr && SDL_SetRenderTarget(renderer, picture) == 0) {
            // The background goes into the picture too, so it can later replace the output
            // outright.
            Clear();
            for (std::size_t i = 0; i < sharedWithLast; ++i) {
                Execute(commands[i]);
            }
            // Drawing must return to the output before the picture is copied onto it.
            SDL_SetRenderTarget(renderer, nullptr);
            kept.assign(commands.begin(), commands.begin() + static_cast<std::ptrdiff_t>(sharedWithLast));
            keptBackground = background;
            from = sharedWithLast;
        } else {
            kept.clear();
            Clear();
        }
    }
    if (from > 0) {
        // A clip left by the last command would cut the copy short.
        SDL_RenderSetClipRect(renderer, nullptr);
        // The picture already holds blended results over the background; blending it again would
        // change the colours.
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer, picture, nullptr, nullptr);
        reused = static_cast<int>(from);
    }
    for (std::size_t i = from; i < commands.size(); ++i) {
        Execute(commands[i]);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    // This frame becomes the one to compare with next time, and the old list's storage is reused
    // for recording.
    previous.swap(commands);
    commands.clear();
}

void DrawList::Forget()
{
    // Drawing what was recorded so far keeps every texture it names alive long enough.
    kept.clear();
    previous.clear();
}

void DrawList::Execute(const Command& command)
{
    SDL_RenderSetClipRect(renderer, command.clipped ? &command.clip : nullptr);
    const SDL_Color& color = command.color;
    if (command.texture == nullptr) {
        SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer, &command.target);
        return;
    }
    // Tint, alpha and blend mode stay on a texture between draws, so each command sets all of
    // them.
    SDL_SetTextureColorMod(command.texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(command.texture, color.a);
    SDL_SetTextureBlendMode(command.texture, command.blend);
    SDL_RenderCopyF(renderer, command.texture, command.wholeSource ? nullptr : &command.source,
                    &command.target);
}

void DrawList::Clear()
{
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    // The background's own alpha is ignored: the cleared surface is opaque.
    SDL_SetRenderDrawColor(renderer, background.r, background.g, background.b, 255);
    SDL_RenderClear(renderer);
    // Execute sets no blend mode for fills and relies on this one staying in force.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

// Counts equal commands from the start up to the first difference: A B C D against A B X D gives
// 2. Lists of different lengths are fine.
std::size_t DrawList::SharedPrefix(const std::vector<Command>& a, const std::vector<Command>& b)
{
    const auto [first, second] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return static_cast<std::size_t>(first - a.begin());
}

void DrawList::DropPicture()
{
    if (picture != nullptr) {
        SDL_DestroyTexture(picture);
        picture = nullptr;
    }
    // This list describes what the picture shows, so it must go with it.
    kept.clear();
}

}  // namespace engine
