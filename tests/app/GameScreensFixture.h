#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "app/GameStartup.h"
#include "app/ScriptDriver.h"
#include "config/ConfigsLoader.h"
#include "engine/driver/SceneDriver.h"
#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"
#include "engine/services/LogCapture.h"
#include "engine/services/Random.h"
#include "engine/services/SettingsStore.h"
#include "role/GameData.h"

// The game as it ships, without a window: the packaged configuration and the game's screen set
// on a 720 x 1280 screen, a fresh settings store and a fixed seed, and a script driver that
// plays commands against it and collects what it prints.
class GameScreensFixture : public testing::Test {
protected:
    static constexpr float kDeltaTime = 1.0f / 60.0f;

    void SetUp() override
    {
        engine::Random::SeedAll(20261224);
        store = std::filesystem::temp_directory_path() /
                ("lotus-screens-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(store);
        engine::SettingsStore::Instance().Open((store / "settings.json").string());
        GameData::ResetInstance();
        engine::Application::ResetForTesting();
        ConfigsLoader::Instance().ResetForTesting();
        engine::Screen::SetSize(720, 1280);
        GameStartup::Prepare();
    }

    void TearDown() override
    {
        engine::Application::ResetForTesting();
        std::error_code ignored;
        std::filesystem::remove_all(store, ignored);
        engine::Random::SeedFromClock();
    }

    // Loads the game's screen set; the next frame shows the start screen.
    void LoadGame() { engine.LoadResource(GameStartup::kScreenSet); }
    // Loads it and runs the first frame.
    void StartGame()
    {
        LoadGame();
        engine.Step();
    }

    // Plays script lines (one command a line); a failing one fails the test.
    void Play(const std::string& lines)
    {
        std::istringstream in(lines);
        std::string line;
        while (std::getline(in, line)) {
            try {
                driver.Execute(line);
            } catch (const std::exception& error) {
                ADD_FAILURE() << line << ": " << error.what();
                return;
            }
        }
    }
    // What `print PATH` writes, without its line end.
    std::string Print(const std::string& path)
    {
        printed.str("");
        Play("print " + path);
        std::string text = printed.str();
        if (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        return text;
    }
    // The object a driver path names.
    engine::GameObject& At(const std::string& path) { return driver.Resolve(path); }
    template <class T>
    T& At(const std::string& path)
    {
        T* component = At(path).GetComponent<T>();
        if (component == nullptr) {
            throw std::runtime_error("no such component at " + path);
        }
        return *component;
    }
    // Whether the screen object of that name is the active one.
    bool Shows(const std::string& screen) { return At("Canvas/" + screen).ActiveSelf(); }

    GameApp& App() { return *GameApp::Instance(); }
    GameData& Data() { return GameData::Instance(); }

    std::filesystem::path store;
    engine::LogCapture log;
    engine::SceneDriver engine{kDeltaTime};
    std::ostringstream printed;
    ScriptDriver driver{printed, [this](int frames) { engine.Step(frames); }, kDeltaTime};
};
