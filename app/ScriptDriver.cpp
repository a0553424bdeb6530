/*
 * Plays a text script against the running scene, one command a line. Run reads the lines, and
 * Execute splits each into words, finds the command in a table, checks the argument count and
 * calls its action. The actions look objects up by path, send pointer or text events at them,
 * advance the game through the stepper given at construction, or write what an object shows to the
 * output. An action reports trouble by throwing; Run then prints the source and line number and
 * stops with 1. The scene and its event system must exist before a line that uses them is played.
 */
#include "app/ScriptDriver.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/GameApp.h"
#include "core/LineReader.h"
#include "engine/input/EventSystem.h"
#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "role/ChatMsg.h"
#include "screens/GameMain.h"
#include "screens/GameMainChatListPanel.h"
#include "screens/Tipping.h"
#include "uikit/ScrollItemsView.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using kiln::CoreModule::LineReader;

// The carriage return counts as a space, so a script with Windows line endings leaves no stray
// character on its last word.
constexpr std::string_view kSpaces = " \t\r";
// The farthest a tap's release may be from its press, in units (the screen is some thousand).
constexpr double kMaxDistance = 100000.0;

// The next space-separated word of `line` from `offset` (moved past it); empty at the end.
std::string NextWord(std::string_view line, std::size_t& offset)
{
    // For "click  Start" with offset 5 the word starts at 7 and ends at 12, so "Start" is returned
    // and offset becomes 12.
    const std::size_t start = line.find_first_not_of(kSpaces, offset);
    if (start == std::string_view::npos) {
        offset = line.size();
        return {};
    }
    std::size_t end = line.find_first_of(kSpaces, start);
    if (end == std::string_view::npos) {
        end = line.size();
    }
    offset = end;
    return std::string(line.substr(start, end - start));
}

// `text` without the spaces at both ends.
std::string_view Trim(std::string_view text)
{
    const std::size_t start = text.find_first_not_of(kSpaces);
    if (start == std::string_view::npos) {
        return {};
    }
    // Some character is known not to be a space by now, so the backward search finds one too. For
    // " ab " the start is 1 and the last is 2, which gives length 2.
    return text.substr(start, text.find_last_not_of(kSpaces) - start + 1);
}

// Visits `object` and its descendants in hierarchy order.
void VisitTree(GameObject& object, const std::function<void(GameObject&)>& visit)
{
    // A parent is visited before its children, so callers collect matches from the top down.
    visit(object);
    for (GameObject* child : object.GetChildren()) {
        VisitTree(*child, visit);
    }
}

// Whether `path` is the whole of `full` or its trailing part after a '/'.
bool EndsWithPath(const std::string& full, std::string_view path)
{
    // The size test comes first because the subtraction after it would wrap round for a path
    // longer than the full one.
    if (full.size() < path.size() || full.compare(full.size() - path.size(), path.size(), path) != 0) {
        return false;
    }
    // The match must begin at a name: "Panel/Button" fits "Canvas/Panel/Button", but "Button" does
    // not fit "Canvas/NextButton".
    return full.size() == path.size() || full[full.size() - path.size() - 1] == '/';
}

// A text on one line: line breaks written as "\n".
std::string OneLine(const std::string& text)
{
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            line += "\\n";
        } else if (c != '\r') {
            line += c;
        }
    }
    return line;
}

}  // namespace

// A frame time of zero or less falls back to a sixtieth of a second, since FramesFor divides by
// it.
ScriptDriver::ScriptDriver(std::ostream& output, FrameStepper stepper, float seconds)
    : out(output), step(std::move(stepper)), deltaTime(seconds > 0.0f ? seconds : 1.0f / 60.0f)
{
    AddStandardCommands();
}

void ScriptDriver::AddCommand(const std::string& name, Command command)
{
    // A name already in the table is replaced. The constructor adds the standard commands first,
    // so a caller can put its own in their place afterwards.
    commands[name] = std::move(command);
}

int ScriptDriver::Run(std::istream& in, const std::string& source, std::ostream& errors)
{
    std::string line;
    int number = 0;
    // The lines after the program was asked to end (the exit button) are not played.
    while (!engine::Application::IsQuitRequested()) {
        const LineReader::Result read = LineReader::Read(in, line, kMaxLineBytes);
        if (read == LineReader::Result::end) {
            break;
        }
        // Blank and comment lines count too, so the number in a message is the line's place in the
        // file, starting at 1.
        ++number;
        if (read == LineReader::Result::tooLong) {
            out.flush();
            errors << source << ":" << number << ": a line longer than " << kMaxLineBytes << " bytes\n";
            return 1;
        }
        try {
            Execute(line);
        } catch (const std::exception& error) {
            // What the script printed so far goes out before the message about the line that
            // stopped it.
            out.flush();
            errors << source << ":" << number << ": " << error.what() << "\n";
            return 1;
        }
    }
    out.flush();
    // Reaching the end of the script and a requested quit both count as success.
    return 0;
}

int ScriptDriver::RunFile(const std::string& path, std::ostream& errors)
{
    // The form with an error code does not throw. A path that does not exist is no folder, so it
    // falls through to the open below, which reports it.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        errors << path << ": a folder, not a script\n";
        return 1;
    }
    std::ifstream in(path);
    if (!in) {
        errors << path << ": cannot read the script\n";
        return 1;
    }
    return Run(in, path, errors);
}

void ScriptDriver::Execute(std::string_view line)
{
    std::size_t offset = 0;
    const std::string name = NextWord(line, offset);
    // Blank lines and lines whose first word begins with '#' do nothing.
    if (name.empty() || name.front() == '#') {
        return;
    }
    const auto found = commands.find(name);
    if (found == commands.end()) {
        throw Failure("unknown command " + name);
    }
    const Command& command = found->second;
    Arguments arguments;
    while (offset < line.size() && static_cast<int>(arguments.size()) < command.maxArguments) {
        // The last argument keeps its inner spaces: "type Name Li Bai" gives "Name" and "Li Bai".
        // Without this the third word would be refused as one too many.
        if (command.lastTakesRest && static_cast<int>(arguments.size()) == command.maxArguments - 1) {
            arguments.emplace_back(Trim(line.substr(offset)));
            offset = line.size();
            break;
        }
        std::string word = NextWord(line, offset);
        // Trailing spaces give an empty word, which must not count as an argument.
        if (!word.empty()) {
            arguments.push_back(std::move(word));
        }
    }
    // Text left over once the most arguments are taken is an error: "frames 3 4" leaves "4" and
    // gets the usage line.
    const bool extra = !Trim(line.substr(offset)).empty();
    if (extra || static_cast<int>(arguments.size()) < command.minArguments) {
        throw Failure("usage: " + command.usage);
    }
    command.run(arguments);
}

GameObject& ScriptDriver::Resolve(std::string_view path) const
{
    // A full path wins outright, even when shorter matching would find several objects.
    if (GameObject* exact = engine::Scene::Instance().Find(path)) {
        return *exact;
    }
    std::vector<GameObject*> active;
    std::vector<GameObject*> all;
    for (GameObject* root : engine::Scene::Instance().GetRootObjects()) {
        VisitTree(*root, [&](GameObject& object) {
            // Objects already waiting to be destroyed are passed over, so a replaced object does
            // not make its successor ambiguous.
            if (!object.IsDestroyRequested() && EndsWithPath(object.GetPath(), path)) {
                all.push_back(&object);
                if (object.ActiveInHierarchy()) {
                    active.push_back(&object);
                }
            }
        });
    }
    // Hidden objects are considered only when no showing one matches, so a hidden twin does not
    // get in the way. Two matches left in the chosen list are an error, because picking one would
    // make the script depend on scene order.
    const std::vector<GameObject*>& candidates = active.empty() ? all : active;
    if (candidates.empty()) {
        throw Failure("no object at " + std::string(path));
    }
    if (candidates.size() > 1) {
        throw Failure("several objects at " + std::string(path) + ": " + candidates[0]->GetPath() + ", " +
                      candidates[1]->GetPath());
    }
    return *candidates.front();
}

std::optional<std::vector<std::string>> ScriptDriver::VisibleRows(const GameObject& object)
{
    // The view itself, or the view on the content of the scroll view `object` is.
    const UIKit::ScrollItemsView* list = object.GetComponent<UIKit::ScrollItemsView>();
    const engine::ScrollRect* scroll = object.GetComponent<engine::ScrollRect>();
    if (list == nullptr && scroll != nullptr && scroll->GetContent() != nullptr) {
        list = scroll->GetContent()->GetGameObject().GetComponent<UIKit::ScrollItemsView>();
    }
    // An absent result means that the object is no showing list; an empty vector means a showing
    // list without visible rows. Describe and the print command rely on the difference.
    if (list == nullptr || !list->GetGameObject().ActiveInHierarchy()) {
        return std::nullopt;
    }
    // Without a viewport the content's own area is the limit, and without either each active row
    // counts as visible.
    const engine::RectTransform* area =
        list->GetViewport() != nullptr ? list->GetViewport() : list->GetContent();
    const engine::Rect visible = area != nullptr ? engine::Graphic::ScreenBoundsOf(*area) : engine::Rect();
    // The rows as the player reads them: from the top of the screen down, left to right.
    std::vector<std::pair<engine::Rect, const engine::RectTransform*>> shown;
    for (int i = 0; i < list->ItemCount(); ++i) {
        const engine::RectTransform* control = list->GetItemControl(i);
        // An item may have no control at the moment, and such an item has nothing on the screen to
        // read.
        if (control == nullptr || !control->GetGameObject().ActiveInHierarchy()) {
            continue;
        }
        const engine::Rect bounds = engine::Graphic::ScreenBoundsOf(*control);
        if (area == nullptr || bounds.Overlaps(visible)) {
            shown.emplace_back(bounds, control);
        }
    }
    // The sort is stable, so rows with the same top and the same left edge stay in item order.
    std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
        // Screen bounds grow upwards: the highest row comes first.
        return a.first.YMax() != b.first.YMax() ? a.first.YMax() > b.first.YMax() : a.first.x < b.first.x;
    });
    std::vector<std::string> rows;
    for (const auto& [bounds, control] : shown) {
        std::string row;
        for (const engine::Text* label : control->GetGameObject().GetComponentsInChildren<engine::Text>()) {
            if (!label->GetText().empty()) {
                // Labels of one row are joined with " | ", so the texts "Age 3" and "You fell ill"
                // become "Age 3 | You fell ill". Line breaks are written out, so one row stays one
                // line.
                row += (row.empty() ? "" : " | ") + OneLine(label->GetText());
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string ScriptDriver::Describe(const GameObject& object)
{
    // The first kind that fits decides, in the order list, tip, input field, toggle, text, then
    // plain state. An object with both an input field and a text is therefore described by its
    // input.
    if (const std::optional<std::vector<std::string>> rows = VisibleRows(object)) {
        std::string lines;
        for (const std::string& row : *rows) {
            lines += (lines.empty() ? "" : "\n") + row;
        }
        return lines;
    }
    if (const auto* tip = object.GetComponent<Tipping>()) {
        // A hidden tip answers "inactive" instead of its old text, so a script cannot mistake a
        // tip that has gone for one that shows.
        return object.ActiveInHierarchy() ? OneLine(tip->GetText()) : "inactive";
    }
    if (const auto* input = object.GetComponent<engine::InputField>()) {
        return OneLine(input->GetText());
    }
    if (const auto* toggle = object.GetComponent<engine::Toggle>()) {
        return toggle->IsOn() ? "on" : "off";
    }
    if (const auto* label = object.GetComponent<engine::Text>()) {
        return OneLine(label->GetText());
    }
    return object.ActiveInHierarchy() ? "active" : "inactive";
}

Vector2 ScriptDriver::CentreOf(const GameObject& object)
{
    // A hidden object is nothing a player could touch: the touch would land on whatever shows there.
    if (!object.ActiveInHierarchy()) {
        throw Failure(object.GetPath() + " is not showing");
    }
    return engine::Graphic::ScreenBoundsOf(object.GetRectTransform()).Center();
}

void ScriptDriver::AddStandardCommands()
{
    // The actions keep a reference to the event system and a pointer to this driver, so the driver
    // must stay at its address for as long as its commands can run.
    engine::EventSystem& events = engine::EventSystem::Instance();
    // Each entry gives the fewest and the most arguments, whether the last one takes the rest of
    // the line, the usage text and the action.
    AddCommand("click", {1, 1, false, "click PATH", [this, &events](const Arguments& a) {
                             const Vector2 point = CentreOf(Resolve(a[0]));
                             events.PointerDown(point);
                             events.PointerUp(point);
                         }});
    // Without TEXT the field is left empty.
    AddCommand("type", {1, 2, true, "type PATH TEXT", [this](const Arguments& a) {
                            Type(Resolve(a[0]), a.size() > 1 ? a[1] : std::string());
                        }});
    AddCommand("hold", {2, 2, false, "hold PATH SECONDS", [this, &events](const Arguments& a) {
                            // The point is taken once, so the release lands where the press did
                            // even if the object moves meanwhile. The seconds are also read before
                            // the press, so a bad number leaves no pointer held down.
                            const Vector2 point = CentreOf(Resolve(a[0]));
                            const int frames = FramesFor(ParseNumber(a[1], "seconds", MaxSeconds()));
                            events.PointerDown(point);
                            step(frames);
                            events.PointerUp(point);
                        }});
    AddCommand("frames", {1, 1, false, "frames N", [this](const Arguments& a) {
                              const double frames = ParseNumber(a[0], "frame count", kMaxFrames);
                              // "2.5" passes as a number but is no count of frames; "2.0" is
                              // accepted.
                              if (frames != std::floor(frames)) {
                                  throw Failure("bad frame count " + a[0]);
                              }
                              step(static_cast<int>(frames));
                          }});
    // Steps the frames for that much game time without waiting for the clock, unlike sleep, which
    // keeps pace with it.
    AddCommand("wait", {1, 1, false, "wait SECONDS", [this](const Arguments& a) {
                            step(FramesFor(ParseNumber(a[0], "seconds", MaxSeconds())));
                        }});
    AddCommand("sleep", {1, 1, false, "sleep SECONDS", [this](const Arguments& a) {
                             // The condition is never met, so only the time limit or a requested
                             // quit ends the sleep.
                             RunInRealTime(ParseNumber(a[0], "seconds", MaxSeconds()), [] { return false; });
                         }});
    // TEXT may hold spaces, so it arrives together with the seconds as one argument, and Until
    // parts them.
    AddCommand("until",
               {2, 2, true, "until PATH TEXT SECONDS", [this](const Arguments& a) { Until(a[0], a[1]); }});
    AddCommand("tap", {1, 3, false, "tap PATH [DX DY]", [this, &events](const Arguments& a) {
                           // The table can only state a range of one to three, so a distance with
                           // just one part is refused here.
                           if (a.size() == 2) {
                               throw Failure("usage: tap PATH [DX DY]");
                           }
                           const Vector2 point = CentreOf(Resolve(a[0]));
                           Vector2 moved = point;
                           if (a.size() == 3) {
                               moved =
                                   point +
                                   Vector2(
                                       static_cast<float>(ParseNumber(a[1], "distance", kMaxDistance, true)),
                                       static_cast<float>(ParseNumber(a[2], "distance", kMaxDistance, true)));
                           }
                           // Both points are known before the press, so a bad distance throws
                           // without leaving the pointer down.
                           events.PointerDown(point);
                           events.PointerUp(moved);
                       }});
    AddCommand("click-link", {2, 2, false, "click-link PATH LINK-ID",
                              [this](const Arguments& a) { ClickLink(Resolve(a[0]), a[1]); }});
    AddCommand("print", {1, 1, false, "print PATH", [this](const Arguments& a) {
                             // A list prints one line per visible row, and nothing when none shows.
                             const GameObject& object = Resolve(a[0]);
                             const std::string shown = Describe(object);
                             // A showing list without rows and an empty text both describe as an
                             // empty string; only the text prints a blank line.
                             if (!shown.empty() || !VisibleRows(object)) {
                                 out << shown << "\n";
                             }
                         }});
    AddCommand("log", {0, 0, false, "log", [this](const Arguments&) { PrintLog(); }});
    AddCommand("play-to-end",
               {0, 1, false, "play-to-end [MAX-PRESSES]", [this](const Arguments& a) {
                    PlayToEnd(a.empty() ? 100000.0 : ParseNumber(a[0], "press count", kMaxFrames));
                }});
}

int ScriptDriver::FramesFor(double seconds) const
{
    // Part of a frame counts as a whole one: with 60 frames a second, 0.51 seconds is 30.6 frames
    // and gives 31. The small amount taken off below keeps a rounding error such as 30.0000004
    // from giving 31 instead of 30.
    if (seconds <= 0.0) {
        return 0;
    }
    // A hair below a whole number of frames still counts as that number.
    return static_cast<int>(std::ceil(seconds / deltaTime - 1e-6));
}

double ScriptDriver::ParseNumber(const std::string& text, const std::string& what, double limit,
                                 bool allowNegative)
{
    double value = 0.0;
    const char* end = text.data() + text.size();
    // The whole text must be the number, so "2s" is refused, and the reading does not depend on
    // the locale.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars also accepts "inf" and "nan". The finite test is needed because a nan would pass
    // both the sign test and the limit test.
    if (error != std::errc() || stop != end || !std::isfinite(value) || (value < 0.0 && !allowNegative)) {
        throw Failure("bad " + what + " " + text);
    }
    if (std::fabs(value) > limit) {
        char most[32];
        std::snprintf(most, sizeof most, "%g", limit);
        throw Failure("bad " + what + " " + text + " (at most " + most + ")");
    }
    return value;
}

bool ScriptDriver::RunInRealTime(double seconds, const std::function<bool()>& done)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto limit = std::chrono::duration<double>(seconds);
    const auto frame = std::chrono::duration<double>(deltaTime);
    auto next = start;
    // The condition is tested before the time limit, so one that already holds costs no frame and
    // one met by the last frame still counts.
    while (!done()) {
        const auto now = Clock::now();
        // A requested quit counts as done, so until does not fail; Run then plays no further
        // lines.
        if (engine::Application::IsQuitRequested()) {
            return true;
        }
        if (now - start >= limit) {
            return false;
        }
        step(1);
        // One frame of the game a frame's time of the world, as a window would run.
        next += std::chrono::duration_cast<Clock::duration>(frame);
        const auto end = start + std::chrono::duration_cast<Clock::duration>(limit);
        // The due time advances from the previous due time, not from now, so a slow frame is made
        // up by shorter sleeps after it. Capping it at the end keeps the last sleep from
        // overrunning the limit.
        std::this_thread::sleep_until(std::min(next, end));
    }
    return true;
}

bool ScriptDriver::Shows(std::string_view path, const std::string& text) const
{
    const GameObject* object = nullptr;
    // An object that is missing or ambiguous only counts as not showing the text yet, since it may
    // appear while Until waits.
    try {
        object = &Resolve(path);
    } catch (const Failure&) {
        return false;
    }
    const std::string shown = Describe(*object);
    if (shown == text) {
        return true;
    }
    // A text shows TEXT when it holds it; a state (on, active …) only when it is it.
    const bool isText = object->GetComponent<engine::Text>() != nullptr ||
                        object->GetComponent<engine::InputField>() != nullptr ||
                        (object->GetComponent<Tipping>() != nullptr && object->ActiveInHierarchy());
    // For a state, holding the text is not enough: "inactive" contains "active", yet must not
    // satisfy a wait for it. The empty text is ruled out because it is found in every string.
    return isText && !text.empty() && shown.find(text) != std::string::npos;
}

void ScriptDriver::Until(const std::string& path, const std::string& textAndSeconds)
{
    // The seconds follow the last space: "Year 3 begins 5" waits up to 5 seconds for "Year 3
    // begins".
    const std::size_t split = textAndSeconds.find_last_of(kSpaces);
    if (split == std::string::npos) {
        throw Failure("usage: until PATH TEXT SECONDS");
    }
    const std::string text(Trim(std::string_view(textAndSeconds).substr(0, split)));
    const double seconds = ParseNumber(textAndSeconds.substr(split + 1), "seconds", MaxSeconds());
    if (text.empty()) {
        throw Failure("usage: until PATH TEXT SECONDS");
    }
    if (!RunInRealTime(seconds, [&] { return Shows(path, text); })) {
        // The object is looked up again for the message; if that fails, the reason, such as no
        // object at the path, stands in for the shown text.
        std::string shown = "nothing";
        try {
            shown = "\"" + Describe(Resolve(path)) + "\"";
        } catch (const Failure& failure) {
            shown = failure.what();
        }
        throw Failure(path + " did not show \"" + text + "\" within " + textAndSeconds.substr(split + 1) +
                      " s (it shows " + shown + ")");
    }
}

void ScriptDriver::Type(GameObject& object, const std::string& text)
{
    auto* input = object.GetComponent<engine::InputField>();
    if (input == nullptr) {
        throw Failure(object.GetPath() + " is no input field");
    }
    // Resolve can return a hidden object when no showing one matches, and a player could not type
    // into that.
    if (!object.ActiveInHierarchy()) {
        throw Failure(object.GetPath() + " is not showing");
    }
    // Selecting the field as a click would, emptying it and typing the text in.
    input->ActivateInputField();
    input->SetText("");
    // The text goes to the event system and not to the field, so the field must have been
    // activated first.
    engine::EventSystem::Instance().TextInput(text);
}

void ScriptDriver::ClickLink(GameObject& object, const std::string& linkId)
{
    std::optional<Vector2> best;
    VisitTree(object, [&](GameObject& candidate) {
        const auto* label = candidate.GetComponent<engine::Text>();
        if (label == nullptr || !candidate.ActiveInHierarchy()) {
            return;
        }
        const std::vector<std::string>& links = label->GetDocument().links;
        for (const engine::TextGlyph& glyph : label->GetLayout().Glyphs()) {
            // A glyph holds an index into the document's links, negative when it belongs to none.
            if (glyph.link < 0 || links[static_cast<std::size_t>(glyph.link)] != linkId) {
                continue;
            }
            // Aims at the middle of the glyph: with x 40, advance 10, baseline 30 and ascent 20
            // the point in the label's box is (45, 20).
            const engine::Vector3 world =
                label->BoxToWorld(glyph.x + glyph.advance / 2.0f, glyph.baseline - glyph.ascent / 2.0f);
            const Vector2 point(world.x, world.y);
            // The click must land on this label: a point hidden by a mask or another widget is
            // no place a player could click.
            if (engine::EventSystem::Instance().Raycast(point) != &candidate) {
                // The next glyph of the link is tried, so a link that is partly covered can still
                // be clicked on its visible part.
                continue;
            }
            // When several labels show the same link, the lowest one on the screen is taken.
            if (!best || point.y < best->y) {
                best = point;
            }
            // One reachable glyph is enough for this label; the visit goes on to the others.
            break;
        }
    });
    if (!best) {
        throw Failure("no link " + linkId + " shows at " + object.GetPath());
    }
    // The click waits until the visit is over, because its handlers may change the objects being
    // walked.
    engine::EventSystem::Instance().PointerDown(*best);
    engine::EventSystem::Instance().PointerUp(*best);
}

void ScriptDriver::PlayToEnd(double maxPresses)
{
    const GameApp* app = GameApp::Instance();
    GameMain* main = app != nullptr ? app->GetScreen<GameMain>("GameMain") : nullptr;
    const GameScreen* over = app != nullptr ? app->GetScreen("GameOver") : nullptr;
    if (main == nullptr || over == nullptr || !main->GetGameObject().ActiveInHierarchy()) {
        throw Failure("play-to-end needs the main screen showing");
    }
    // Looked up once for the whole run, so the button must exist before the first press even if
    // options are open then.
    GameObject& nextYear = Resolve("NextYearButton");
    GameObject& log = main->GetGameObject();
    for (double presses = 0; presses < maxPresses; ++presses) {
        // Tested before each press, so a life that is already over takes none.
        if (over->GetGameObject().ActiveInHierarchy()) {
            return;
        }
        if (main->HasOpenOptions()) {
            // The options are collected from the text's last link to its first: the first one
            // the player reads is the last of them.
            const std::vector<int>& options = main->EventExecutor().currentOptionsEventId;
            // With the options {12, 7} this clicks the link "evt:7".
            ClickLink(log, "evt:" + std::to_string(options.back()));
        } else {
            const Vector2 point = CentreOf(nextYear);
            engine::EventSystem::Instance().PointerDown(point);
            engine::EventSystem::Instance().PointerUp(point);
        }
        // The log lays its new rows out at the end of a frame and confirms their heights on the
        // next, before their links can be clicked.
        step(2);
    }
    // The loop may run out just as its last press ends the life, so the end is tested once more
    // before failing.
    if (!over->GetGameObject().ActiveInHierarchy()) {
        throw Failure("the life did not end within " + std::to_string(static_cast<long long>(maxPresses)) +
                      " presses");
    }
}

void ScriptDriver::PrintLog()
{
    const GameApp* app = GameApp::Instance();
    const GameMain* main = app != nullptr ? app->GetScreen<GameMain>("GameMain") : nullptr;
    // Another kind of sink in the panel's place gives null, and the command then fails because
    // there is no log to read.
    const auto* panel =
        main != nullptr ? dynamic_cast<const GameMainChatListPanel*>(main->mChatListPanel) : nullptr;
    if (panel == nullptr) {
        throw Failure("there is no message log");
    }
    // Goes through the panel's items and not its visible rows, so messages scrolled out of view
    // are printed too.
    for (int i = 0; i < panel->ItemCount(); ++i) {
        const UIKit::ItemData item = panel->GetItemSource(i);
        const ChatMsg* msg = item.As<ChatMsg>();
        if (msg == nullptr) {
            continue;
        }
        // The ordered type keeps the header before the content; the plain json type would sort the
        // names.
        const nlohmann::ordered_json line = {{"header", msg->header}, {"content", msg->content}};
        // Without indentation each message stays on one line, with line breaks inside it escaped.
        // Bytes that are not valid UTF-8 are replaced, where the default handling would throw and
        // stop the script.
        out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    }
}
