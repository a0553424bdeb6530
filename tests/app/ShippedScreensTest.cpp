// What the shipped screen set and content name exists: every picture of the layouts and the
// head-picture table, every inline sprite of the messages, every widget name that scripts and
// tools use, and a rendered PNG of the declared size beside every SVG source.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "GameScreensFixture.h"
#include "config/tables/EventTmpl.h"
#include "config/tables/HeaderImage.h"
#include "config/tables/RoleState.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/services/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "role/GameHeadIcon.h"

namespace {

namespace fs = std::filesystem;

// Every object of the scene, inactive ones included.
void Visit(engine::GameObject& object, std::vector<engine::GameObject*>& all)
{
    // A parent is listed before its children, and the recursion follows the tree down to its
    // leaves.
    all.push_back(&object);
    for (engine::GameObject* child : object.GetChildren()) {
        Visit(*child, all);
    }
}

// The pointers are borrowed from the scene, so the list is good only as long as these objects
// live. Collect it again after loading another layout.
std::vector<engine::GameObject*> AllObjects()
{
    std::vector<engine::GameObject*> all;
    for (engine::GameObject* root : engine::Scene::Instance().GetRootObjects()) {
        Visit(*root, all);
    }
    return all;
}

// The sprite numbers the event texts use, and the event mark every event message starts with.
std::set<int> SpritesOfTheMessages()
{
    // The event mark is put in by hand, so it is checked even if no row's text contains it.
    std::set<int> ids{165};
    const std::regex sprite("<sprite=(\\d+)");
    for (const auto& row : config::export_::excel::EventTmpl::configs) {
        // The description is optional, and it must not be dereferenced when a row has none.
        if (!row->desc) {
            continue;
        }
        // One text can hold several sprites, so the iterator walks over all matches; the
        // default-constructed end marks the finish. Group 1 is the number alone: "<sprite=12"
        // gives 12.
        for (std::sregex_iterator it(row->desc->begin(), row->desc->end(), sprite), end; it != end; ++it) {
            ids.insert(std::stoi((*it)[1]));
        }
    }
    return ids;
}

// The width and height a PNG file's header gives.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // A PNG starts with 8 signature bytes, then the 4-byte length and 4-byte type of its first
    // chunk, so the width is at byte 16 and the height at byte 20. The zero fill gives defined
    // values when the file is shorter than 24 bytes or cannot be opened.
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    auto word = [&header](int at) {
        // PNG numbers are stored with the highest byte first: 00 00 02 D0 is 2 * 256 + 208 = 720.
        // Each byte is widened to an unsigned 32-bit value before the shift, so a high first byte
        // cannot overflow a signed int.
        return (uint32_t{header[at]} << 24) | (uint32_t{header[at + 1]} << 16) |
               (uint32_t{header[at + 2]} << 8) | uint32_t{header[at + 3]};
    };
    return {word(16), word(20)};
}

// The width and height an SVG file declares.
std::pair<uint32_t, uint32_t> SvgSize(const fs::path& file)
{
    std::ifstream in(file);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::smatch match;
    // Takes whole numbers without a unit, with width before height: width="64" matches and
    // width="64px" does not, which leads to the 0 by 0 result. The white space required before
    // each name keeps an attribute such as stroke-width from matching.
    const std::regex size(R"re(<svg[^>]*\swidth="(\d+)"[^>]*\sheight="(\d+)")re");
    if (!std::regex_search(text, match, size)) {
        return {0, 0};
    }
    return {static_cast<uint32_t>(std::stoul(match[1])), static_cast<uint32_t>(std::stoul(match[2]))};
}

class ShippedScreens : public GameScreensFixture {};

}  // namespace

TEST_F(ShippedScreens, EveryPictureTheLayoutsAndTheHeadTableNameIsPackaged)
{
    StartGame();
    int pictures = 0;
    for (engine::GameObject* object : AllObjects()) {
        for (const engine::Image* image : object->GetComponents<engine::Image>()) {
            // An image may have no picture name, and such images are neither looked up nor
            // counted.
            if (!image->GetSprite().empty()) {
                EXPECT_TRUE(engine::Resources::FindPicture(image->GetSprite()))
                    << object->GetPath() << ": " << image->GetSprite();
                ++pictures;
            }
        }
        for (const GameHeadIcon* icon : object->GetComponents<GameHeadIcon>()) {
            EXPECT_TRUE(engine::Resources::FindPicture(icon->emptySprite)) << object->GetPath();
            EXPECT_EQ(icon->headParts.size(), 7u) << object->GetPath();
        }
    }
    // Without this check a scene with no pictures at all would pass, since the loop would have
    // nothing to test.
    EXPECT_GT(pictures, 0);
    ASSERT_FALSE(config::export_::excel::HeaderImage::configs.empty());
    for (const auto& row : config::export_::excel::HeaderImage::configs) {
        // The picture name is built from the row's resId, not its id: a resId of 12 asks for
        // "head/12", without an extension.
        EXPECT_TRUE(engine::Resources::FindPicture("head/" + std::to_string(row->resId)))
            << "head image row " << row->id;
    }
}

TEST_F(ShippedScreens, EverySpriteTheMessagesUseIsInTheLogsSpriteSet)
{
    StartGame();
    // The labels that show message texts carry the sprite set.
    std::vector<const engine::Text*> messageLabels;
    for (engine::GameObject* object : AllObjects()) {
        const auto* label = object->GetComponent<engine::Text>();
        // Labels are chosen by having a sprite set, not by name, so another label given one is
        // covered without a change here.
        if (label != nullptr && !label->GetSprites().empty()) {
            messageLabels.push_back(label);
        }
    }
    ASSERT_FALSE(messageLabels.empty());
    for (const engine::Text* label : messageLabels) {
        // Each label is checked against the full set of numbers, and EXPECT lets one run report
        // all that are missing.
        for (int id : SpritesOfTheMessages()) {
            EXPECT_TRUE(label->FindSpritePicture(id))
                << label->GetGameObject().GetPath() << ": sprite " << id;
        }
    }
}

TEST_F(ShippedScreens, EverySvgPictureHasItsPngOfTheSameSize)
{
    int sources = 0;
    for (const char* folder : {"pictures", "head"}) {
        for (const fs::directory_entry& entry :
             fs::recursive_directory_iterator(engine::Resources::Root() + "/" + folder)) {
            if (entry.path().extension() != ".svg") {
                continue;
            }
            ++sources;
            fs::path png = entry.path();
            // Works on a copy of the path, so the entry still names the SVG for the size
            // comparison: head/3.svg is paired with head/3.png.
            png.replace_extension(".png");
            // A missing PNG ends the test here, since there is no header to read. A wrong size is
            // only recorded, and the loop goes on.
            ASSERT_TRUE(fs::exists(png)) << png << " is missing: run scripts/render-pictures";
            EXPECT_EQ(PngSize(png), SvgSize(entry.path())) << png;
        }
    }
    EXPECT_GT(sources, 0);
}

namespace {

// The widget names scripts and tools find, by the screen that shows them.
struct Names {
    // A pointer to a member function lets each table row choose which screen method is called on
    // the one application object.
    void (GameApp::*show)();
    std::vector<std::string> names;
};

class WidgetNames : public GameScreensFixture, public testing::WithParamInterface<Names> {};

}  // namespace

TEST_P(WidgetNames, ResolveToOneObjectOfTheScreenThatShows)
{
    StartGame();
    (App().*GetParam().show)();
    for (const std::string& name : GetParam().names) {
        engine::GameObject* found = nullptr;
        // If the lookup throws, found stays null and the visibility check below is skipped, so a
        // bad name gives one failure and no crash.
        EXPECT_NO_THROW(found = &At(name)) << name;
        if (found != nullptr) {
            // Tip has to resolve like the others but may be hidden.
            EXPECT_TRUE(found->ActiveInHierarchy() || name == "Tip") << name;
        }
    }
}

// NextButton is listed for two screens, so the same name has to lead to whichever of them is
// showing. Names such as Attr1/Plus carry their parent because several rows have a Plus.
INSTANTIATE_TEST_SUITE_P(
    Table, WidgetNames,
    testing::Values(Names{&GameApp::ShowGameStart, {"GameStart", "StartButton", "Tip", "Canvas"}},
                    Names{&GameApp::ShowGameCreateRole,
                          {"GameCreateRole", "RandomNameButton", "NextButton", "SurnameInput", "NameInput",
                           "SexRandom", "SexMale", "SexFemale", "Talent0", "Talent1", "Talent2", "Talent3",
                           "Talent4", "Talent5", "MeritsInfo"}},
                    Names{&GameApp::ShowGameInitAttr,
                          {"GameInitAttribute", "NextButton", "LastPoints", "Attr1", "Attr1/Plus",
                           "Attr1/Minus", "Attr2/Plus", "Attr2/Minus", "Attr3/Plus", "Attr3/Minus",
                           "Attr4/Plus", "Attr4/Minus", "Attr6/Plus", "Attr6/Minus"}},
                    Names{&GameApp::ShowGameMain, {"GameMain", "NextYearButton", "ChatList", "AutoAdvance"}},
                    Names{&GameApp::ShowGameOver, {"GameOver", "GameInfo", "RestartButton", "ExitButton"}}));

TEST_F(ShippedScreens, TheMainScreensValueBoxesHoldTheLongestValuesTheyShowWithoutMeeting)
{
    StartGame();
    // The longest text each box can show: the last realm's experience to reach (a sentinel of
    // nine digits) with six digits gathered, a full breakthrough chance, three- and four-digit
    // ages and life spans, the longest realm name.
    std::vector<config::export_::excel::RoleState::RowPtr> realms;
    // The predicate accepts each row, so this collects the whole table.
    config::export_::excel::RoleState::FindAll([](const auto&) { return true; }, realms);
    std::string realm;
    for (const auto& row : realms) {
        // Length is measured with the game's own NameLength, not in bytes. The search starts from
        // an empty name, rows without a name are skipped, and of equally long names the first one
        // stays.
        if (row->stateName && GameData::NameLength(*row->stateName) > GameData::NameLength(realm)) {
            realm = *row->stateName;
        }
    }
    ASSERT_FALSE(realm.empty());
    const struct {
        std::string box;
        std::string longest;
    } boxes[] = {
        {"Exp", "999999/999999999"}, {"Break", "100%"}, {"Age", "999岁"},
        {"Life", "9999岁"},          {"Realm", realm},
    };
    std::vector<engine::Rect> taken;
    for (const auto& box : boxes) {
        engine::GameObject& value = At(std::string("Canvas/GameMain/Top/") + box.box + "/Value");
        auto& label = *value.GetComponent<engine::Text>();
        label.SetText(box.longest);
        EXPECT_LE(label.PreferredWidth(), label.GetRectTransform().GetRect().width) << box.box;
        // Screen bounds put boxes with different parents into one coordinate space, where they can
        // be compared.
        const engine::Rect area = engine::Graphic::ScreenBoundsOf(value.GetRectTransform());
        for (const engine::Rect& other : taken) {
            // Two boxes are apart when one ends before or exactly where the other begins, on
            // either axis. A box ending at x = 200 and one starting at 200 therefore do not meet.
            const bool apart = area.XMax() <= other.XMin() || other.XMax() <= area.XMin() ||
                               area.YMax() <= other.YMin() || other.YMax() <= area.YMin();
            EXPECT_TRUE(apart) << box.box << " meets another value box";
        }
        // Added only after the comparison, so a box is never tested against itself and each pair
        // is tested once: 10 pairs for the five boxes.
        taken.push_back(area);
    }
}
