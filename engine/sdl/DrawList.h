#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

namespace engine {

// A frame's drawing kept as a list of commands (copies of textures and filled rectangles, each
// with its clip, tint and blending) and run at the end of the frame. The output after the first
// commands the frames before had in common is kept as a picture: a frame that begins with the
// same commands starts from that picture and runs only the rest, pixel for pixel the same.
// Textures named by the commands must live until Run; whoever drops one calls Forget.
class DrawList {
public:
    explicit DrawList(SDL_Renderer* renderer);
    ~DrawList();
    DrawList(const DrawList&) = delete;
    DrawList& operator=(const DrawList&) = delete;

    // Starts a frame cleared to `background` (opaque). An immediate frame runs each command as
    // it comes and keeps nothing (for a frame that drops textures while it is drawn).
    void Begin(SDL_Color background, bool immediate);
    // The clip of the commands that follow (none: the whole output).
    void SetClip(const std::optional<SDL_Rect>& area) { clip = area; }
    const std::optional<SDL_Rect>& Clip() const { return clip; }
    // Copies (a piece of) a texture with the tint, opacity and blending given.
    void Copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& target, SDL_Color tint,
              SDL_BlendMode blend);
    // Fills a rectangle, blended.
    void Fill(const SDL_FRect& area, SDL_Color color);
    // Runs the frame's commands into the output, from the kept picture where it can.
    void Run();
    // A texture was or will be destroyed: no kept picture or earlier command may name it.
    void Forget();
    // The number of commands the last Run took from the kept picture instead of running them.
    int Reused() const { return reused; }

private:
    struct Command {
        SDL_Texture* texture = nullptr;  // null: a fill
        bool wholeSource = true;
        SDL_Rect source{};
        SDL_FRect target{};
        SDL_Color color{};
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        bool clipped = false;
        SDL_Rect clip{};
        bool operator==(const Command& other) const;
    };

    void Execute(const Command& command);
    void Clear();
    // The number of leading commands `a` and `b` share.
    static std::size_t SharedPrefix(const std::vector<Command>& a, const std::vector<Command>& b);
    void DropPicture();

    SDL_Renderer* renderer;
    SDL_Color background{};
    std::optional<SDL_Rect> clip;
    bool immediate = false;
    std::vector<Command> commands;
    std::vector<Command> previous;
    // --- the kept picture: the output after `kept` ran on a cleared output of `keptSize`
    SDL_Texture* picture = nullptr;
    std::vector<Command> kept;
    SDL_Color keptBackground{};
    int keptWidth = 0;
    int keptHeight = 0;
    int reused = 0;
};

}  // namespace engine
