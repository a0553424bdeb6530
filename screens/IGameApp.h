#pragma once

#include <string>
#include <string_view>

class GameData;

// The top-level controller as its screens see it: it shows one screen by the name of the
// screen's object and hides every other, shows tips, starts the configuration download and holds
// the role the game plays. A screen finds it above itself when it wakes (see GameScreen). The
// five show methods of a life's screens are the controller's one-line calls of ShowScreen; a
// screen added later is shown by name (or by a button bound to GameScreen.Open).
class IGameApp {
public:
    virtual ~IGameApp() = default;

    // Shows the screen whose object is named `name` and hides every other screen, visiting them
    // in the order of the screen set; with no such screen every screen is hidden.
    virtual void ShowScreen(std::string_view name) = 0;
    // Shows a text as a tip.
    virtual void ShowTip(const std::string& str) = 0;
    // Starts the configuration download.
    virtual void StartUpdateConfig() = 0;
    // The role the game plays.
    virtual GameData& Role() const = 0;

    // ---- The five screens of a life, in the order the game visits them.
    virtual void ShowGameStart() = 0;
    virtual void ShowGameCreateRole() = 0;
    virtual void ShowGameInitAttr() = 0;
    virtual void ShowGameMain() = 0;
    virtual void ShowGameOver() = 0;
};
