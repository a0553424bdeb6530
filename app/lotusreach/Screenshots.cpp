/*
 * Takes pictures through one renderer, built on first use and kept, and offers this to scripts as
 * a command.
 */
#include "app/lotusreach/Screenshots.h"

#include "app/ScriptDriver.h"
#include "engine/sdl/OffscreenRenderer.h"

Screenshots::Screenshots(int pixelWidth, int pixelHeight, float layoutWidth, float layoutHeight)
    : width(pixelWidth), height(pixelHeight), referenceWidth(layoutWidth), referenceHeight(layoutHeight)
{
}

// Defined here, where OffscreenRenderer is a complete type, as the unique_ptr needs to delete it.
Screenshots::~Screenshots() = default;

std::optional<std::string> Screenshots::Take(const std::string& file)
{
    if (!renderer) {
        renderer = std::make_unique<engine::OffscreenRenderer>(
            width, height, engine::Vector2{referenceWidth, referenceHeight});
    }
    renderer->Draw();
    return renderer->SavePng(file);
}

void Screenshots::AddCommandTo(ScriptDriver& driver)
{
    ScriptDriver::Command command;
    command.minArguments = 1;
    command.maxArguments = 1;
    // File names may contain spaces.
    command.lastTakesRest = true;
    command.usage = "screenshot FILE";
    // The command points to this object, which must outlive the driver's use of it; a failed
    // picture stops the script.
    command.run = [this](const ScriptDriver::Arguments& arguments) {
        if (const std::optional<std::string> failure = Take(arguments[0])) {
            throw ScriptDriver::Failure(*failure);
        }
    };
    driver.AddCommand("screenshot", std::move(command));
}
