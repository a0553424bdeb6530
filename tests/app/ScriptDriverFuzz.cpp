// libFuzzer target for driver scripts: any bytes as a script played against a small screen set
// (a button, a label, an input field, a toggle). A line the driver cannot carry out stops the
// script with status 1 and its line number; nothing else may come of it, and no sanitizer may
// speak. Frames are counted, not run, and the commands that wait for real time wait for none.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/ScriptDriver.h"
#include "engine/driver/SceneDriver.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Screen.h"
#include "engine/services/Log.h"
#include "engine/ui/WidgetComponents.h"

namespace {

constexpr const char* kLayout = R"({ "objects": [ { "name": "Canvas",
  "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1] }, "children": [
    { "name": "OK", "rect": { "sizeDelta": [100, 40] }, "components": [ { "type": "Image" }, { "type": "Button" } ] },
    { "name": "Title", "rect": { "sizeDelta": [300, 40], "anchoredPosition": [0, 200] },
      "components": [ { "type": "Text", "settings": { "text": "标题 <link=evt:3>选</link>" } } ] },
    { "name": "Field", "rect": { "sizeDelta": [300, 40], "anchoredPosition": [0, -200] },
      "components": [ { "type": "Image" }, { "type": "InputField", "settings": { "characterLimit": 4 } } ] },
    { "name": "Switch", "rect": { "sizeDelta": [40, 40], "anchoredPosition": [0, -300] },
      "components": [ { "type": "Image" }, { "type": "Toggle" } ] } ] } ] })";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static engine::SceneDriver* scene = [] {
        engine::Log::SetConsoleOutput(false);
        engine::Screen::SetSize(720, 1280);
        engine::WidgetComponents::Register(engine::ComponentRegistry::Instance());
        auto* driver = new engine::SceneDriver();
        driver->LoadText(kLayout);
        return driver;
    }();
    (void)scene;
    std::ostringstream printed;
    std::ostringstream errors;
    long long frames = 0;
    ScriptDriver driver(
        printed, [&frames](int n) { frames += n; }, 1.0f / 60.0f);
    for (const char* waiting : {"sleep", "until"}) {
        driver.AddCommand(waiting, {1, 3, false, waiting, [](const ScriptDriver::Arguments&) {}});
    }
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const int status = driver.Run(in, "fuzz.txt", errors);
    if (status != 0 && status != 1) {
        std::abort();
    }
    if (status == 1 && errors.str().rfind("fuzz.txt:", 0) != 0) {
        std::abort();
    }
    return 0;
}
