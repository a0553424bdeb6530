#pragma once

#include <string>

// What the role tells the life being played while it lives: the messages of its breakthroughs,
// the result of each attempt, and its dying and death. The year loop (GameLife) implements it
// and hands itself to GameData::SetGameMain when a life begins, with or without a screen to
// show it, so the role model reaches exactly that life and knows nothing else of it.
class IGameMain {
public:
    virtual ~IGameMain() = default;

    // Appends one message to the log.
    virtual void PushMessage(std::string header, std::string content, bool isForceSetAgeHeader) = 0;
    // The year's breakthrough attempt succeeded or failed: record it and queue its triggers.
    virtual void OnEventBreakSuccess() = 0;
    virtual void OnEventBreakFailed() = 0;
    // The role is dying: queue the dying (or, when the life span was cut, excess-dying) triggers.
    virtual void OnGameRoleDying(bool isExcessDying) = 0;
    // The role has died: push the game-over message and clear the event executor.
    virtual void OnGameRoleDead(bool isExcessDying) = 0;
};
