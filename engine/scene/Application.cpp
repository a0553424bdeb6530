/*
 * Holds the load entries and two flags in one state object shared by the static methods. The
 * object is built on the first State() call, so entries can be registered even during static
 * initialisation.
 */
#include "engine/scene/Application.h"

#include <vector>

#include "engine/scene/ErrorBoundary.h"

namespace engine {

namespace {

struct ApplicationState {
    std::vector<std::function<void()>> loadEntries;
    bool loadDone = false;
    bool quitRequested = false;
};

ApplicationState& State()
{
    static ApplicationState state;
    return state;
}

}  // namespace

void Application::AddLoadEntry(std::function<void()> entry)
{
    State().loadEntries.push_back(std::move(entry));
}

void Application::ClearLoadEntries()
{
    State().loadEntries.clear();
}

void Application::RunLoadEntriesOnce()
{
    ApplicationState& state = State();
    if (state.loadDone) {
        return;
    }
    // Set before the loop, so an entry that calls this method again returns at once instead of
    // running the entries twice.
    state.loadDone = true;
    // Copied so that an entry may register further entries without upsetting this loop.
    const auto entries = state.loadEntries;
    for (const auto& entry : entries) {
        ErrorBoundary::Run("application load", entry);
    }
}

bool Application::LoadEntriesDone()
{
    return State().loadDone;
}

void Application::Quit()
{
    State().quitRequested = true;
}

bool Application::IsQuitRequested()
{
    return State().quitRequested;
}

void Application::ResetForTesting()
{
    // The entries stay registered, so the next RunLoadEntriesOnce runs them again.
    State().loadDone = false;
    State().quitRequested = false;
}

}  // namespace engine
