// The game played end to end through the script driver, on the shipped screen set and content:
// the start screen, role creation with each refusal shown as a fading tip, attribute
// allocation with press-and-hold, a life, the game-over summary, a restart and the exit.
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameScreensFixture.h"
#include "config/tables/RoleTalent.h"
#include "config/tables/SurName.h"
#include "engine/scene/Application.h"
#include "engine/scene/RectTransform.h"
#include "engine/services/FileSystem.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "screens/CreateRoleTalentItem.h"
#include "screens/GameCreateRole.h"
#include "screens/GameMain.h"

namespace {

constexpr int kTalentItems = 6;

class GameFlow : public GameScreensFixture {
protected:
    // On the creation screen, with `merits` merits held.
    void OpenCreation(int merits)
    {
        StartGame();
        ASSERT_TRUE(Data().AddMerits(merits - Data().GetMerits()));
        Play("click StartButton");
        ASSERT_TRUE(Shows("GameCreateRole"));
    }

    std::string Talent(int i) { return "Talent" + std::to_string(i); }
    int Cost(int i) { return std::stoi(Print(Talent(i) + "/Cost")); }
    // The slots whose talent costs something, and those that are free.
    std::vector<int> Slots(bool paid)
    {
        std::vector<int> slots;
        for (int i = 0; i < kTalentItems; ++i) {
            if ((Cost(i) > 0) == paid) {
                slots.push_back(i);
            }
        }
        return slots;
    }
    float TipAlpha() { return At<engine::CanvasGroup>("Canvas/Tip").GetAlpha(); }
    // The names of the talents on offer.
    std::vector<std::string> Offer()
    {
        std::vector<std::string> names;
        for (int i = 0; i < kTalentItems; ++i) {
            names.push_back(Print(Talent(i) + "/Name"));
        }
        return names;
    }
};

}  // namespace

TEST_F(GameFlow, EachRefusalOfRoleCreationShowsAsATipForTwoSecondsFadingAtTheEnd)
{
    OpenCreation(0);
    ASSERT_FALSE(Slots(true).empty()) << "the offer should hold a talent with a price";
    struct Refusal {
        const char* lines;
        const char* tip;
    };
    const std::string paid = Talent(Slots(true).front());
    const std::vector<Refusal> refusals = {
        {"click NextButton", "请输入[姓]!"},
        {"type SurnameInput 欧阳修\nclick NextButton", "[姓]最多2个文字!"},
        {"type SurnameInput 欧阳\nclick NextButton", "请输入[名字]!"},
        {"type NameInput 一二三四五六\nclick NextButton", "[名字]最多5个文字!"},
        // A character the font has no glyph for would show as an empty box: said while typing,
        // and the next button refuses it.
        {"type NameInput 清😀", "无法显示「😀」，请换一个字"},
        {"wait 2.5\nclick NextButton", "无法显示「😀」，请换一个字"},
        {"type NameInput 清远\n", nullptr},
    };
    for (const Refusal& refusal : refusals) {
        Play(refusal.lines);
        if (refusal.tip == nullptr) {
            continue;
        }
        EXPECT_EQ(Print("Tip"), refusal.tip);
        EXPECT_FLOAT_EQ(TipAlpha(), 1.0f);
        EXPECT_TRUE(Shows("GameCreateRole"));
        Play("wait 0.5");
    }
    // A talent with a price the merits do not cover: the next button refuses, nothing is spent.
    Play("click " + paid + "\nclick NextButton");
    EXPECT_EQ(Print("Tip"), "功德点数不足,无法开启所选天赋!");
    EXPECT_EQ(Data().GetMerits(), 0);

    // Opaque for a second and a half, fading over the last half second, then gone.
    Play("wait 1.45");
    EXPECT_FLOAT_EQ(TipAlpha(), 1.0f);
    Play("wait 0.3");
    EXPECT_GT(TipAlpha(), 0.0f);
    EXPECT_LT(TipAlpha(), 1.0f);
    Play("wait 0.3");
    EXPECT_EQ(Print("Tip"), "inactive");

    // With the merits the talent costs, next goes on and spends them.
    const int cost = std::stoi(Print(paid + "/Cost"));
    ASSERT_TRUE(Data().AddMerits(cost));
    Play("click NextButton");
    EXPECT_TRUE(Shows("GameInitAttribute"));
    EXPECT_EQ(Data().GetMerits(), 0);
}

TEST_F(GameFlow, CreatingARoleWritesTheStoreOnceWithTheNewLifeAndThePrice)
{
    OpenCreation(40);
    const std::string paid = Talent(Slots(true).front());
    const int cost = Cost(Slots(true).front());
    Play("type SurnameInput 林\ntype NameInput 清远\nclick " + paid);
    engine::SettingsStore& store = engine::SettingsStore::Instance();
    const int64_t writes = store.Writes();
    const int loop = Data().GetAttrValue(AttrEntryShowType::role_loop);
    Play("click NextButton");
    ASSERT_TRUE(Shows("GameInitAttribute"));
    EXPECT_EQ(store.Writes() - writes, 1);
    const engine::SettingsStore::Content stored =
        engine::SettingsStore::Parse(engine::FileSystem::ReadAllText(store.Path()).value_or(""));
    EXPECT_EQ(stored.values, (std::map<std::string, int32_t>{{"loop", loop + 1}, {"merits", 40 - cost}}));
}

TEST_F(GameFlow, FiveTalentsMayBeChosenTheSixthIsRefusedAndTheCostFollowsTheChoice)
{
    OpenCreation(40);
    int five = 0;
    for (int i = 0; i < 5; ++i) {
        Play("click " + Talent(i));
        five += Cost(i);
    }
    EXPECT_EQ(Print("MeritsInfo"), std::to_string(five) + "/40");
    Play("click " + Talent(5));
    EXPECT_EQ(Print("Tip"), "最多可以选取5条天赋");
    EXPECT_EQ(Print(Talent(5)), "off");
    EXPECT_EQ(Print("MeritsInfo"), std::to_string(five) + "/40");
    // Taking one back lowers the cost at once; the selection is what the screen creates with.
    Play("click " + Talent(0));
    EXPECT_EQ(Print("MeritsInfo"), std::to_string(five - Cost(0)) + "/40");
    EXPECT_EQ(At<GameCreateRole>("Canvas/GameCreateRole").selectedTalent.size(), 4u);
    EXPECT_EQ(At<GameCreateRole>("Canvas/GameCreateRole")
                  .OnAddSelectTalent(At<GameCreateRole>("Canvas/GameCreateRole").selectedTalent.front()),
              std::optional<std::string>("选择重复!"));
}

TEST_F(GameFlow, RandomNamesFillBothFieldsAndTheSexChoiceIsTheToggleOn)
{
    OpenCreation(0);
    Play("click SexFemale\nclick RandomNameButton");
    const std::string surname = Print("SurnameInput");
    const std::string name = Print("NameInput");
    EXPECT_FALSE(surname.empty());
    EXPECT_FALSE(name.empty());
    Play("click NextButton");
    ASSERT_TRUE(Shows("GameInitAttribute"));
    EXPECT_EQ(Data().GetAttrText(AttrEntryShowType::role_sex), std::optional<std::string>("女"));
    EXPECT_EQ(Print("GameInitAttribute/RoleName"), surname + name);
}

TEST_F(GameFlow, RandomNamesKeepTheFieldsWhenTheNameTablesYieldNothing)
{
    OpenCreation(0);
    Play("type SurnameInput 林\ntype NameInput 清远");
    std::ofstream(store / "SurName.json") << R"({"data": []})";
    config::export_::excel::SurName::LoadConfigs(store.string());
    Play("click RandomNameButton");
    EXPECT_EQ(Print("SurnameInput"), "林");
    EXPECT_EQ(Print("NameInput"), "清远");
    // The next test loads the shipped tables again.
    ConfigsLoader::Instance().ResetForTesting();
}

TEST_F(GameFlow, TalentsTheMeritsLeftCannotPayForShowFaded)
{
    OpenCreation(0);
    const std::vector<int> paid = Slots(true);
    ASSERT_FALSE(paid.empty()) << "the offer should hold a talent with a price";
    auto shown = [this](int slot) { return At<CreateRoleTalentItem>(Talent(slot)).IsShownAffordable(); };
    auto nameAlpha = [this](int slot) { return At<engine::Text>(Talent(slot) + "/Name").GetColor().a; };
    const float ownAlpha = nameAlpha(Slots(false).empty() ? paid.front() : Slots(false).front());
    for (int slot = 0; slot < kTalentItems; ++slot) {
        EXPECT_EQ(shown(slot), Cost(slot) == 0) << Talent(slot) << " costs " << Cost(slot);
    }
    EXPECT_FLOAT_EQ(nameAlpha(paid.front()), ownAlpha * CreateRoleTalentItem::kUnaffordableAlpha);

    // With merits for exactly one of them, chosen: it shows as held, every other paid one fades;
    // let go again, those the merits cover show again.
    const int price = Cost(paid.front());
    ASSERT_TRUE(Data().AddMerits(price));
    Play("click " + Talent(paid.front()));
    for (int slot = 0; slot < kTalentItems; ++slot) {
        EXPECT_EQ(shown(slot), slot == paid.front() || Cost(slot) == 0) << Talent(slot);
    }
    Play("click " + Talent(paid.front()));
    for (int slot = 0; slot < kTalentItems; ++slot) {
        EXPECT_EQ(shown(slot), Cost(slot) <= price) << Talent(slot);
    }
    EXPECT_FLOAT_EQ(nameAlpha(paid.front()), ownAlpha);
}

TEST_F(GameFlow, ANameFieldKeepsAllItsTextAndShowsItsCountWhileItIsTooLong)
{
    OpenCreation(0);
    const struct {
        const char* field;
        const char* typed;
        const char* count;  // null: hidden
    } cases[] = {
        {"SurnameInput", "欧阳修", "3/2"},
        {"SurnameInput", "ABC", "3/2"},
        {"SurnameInput", "欧阳", nullptr},
        {"SurnameInput", "\U00020000", nullptr},  // two units, as the rules count
        {"SurnameInput", "李\U00020000", "3/2"},
        {"NameInput", "一二三四五六七八九十", "10/5"},
        {"NameInput", "abcdefghijkl", "12/5"},
        {"NameInput", "清远", nullptr},
    };
    for (const auto& c : cases) {
        Play(std::string("type ") + c.field + " " + c.typed);
        EXPECT_EQ(Print(c.field), c.typed);
        engine::GameObject& count = At(std::string("Canvas/GameCreateRole/Name/") + c.field + "/Count");
        EXPECT_EQ(count.ActiveSelf(), c.count != nullptr) << c.typed;
        if (c.count != nullptr) {
            EXPECT_EQ(count.GetComponent<engine::Text>()->GetText(), c.count) << c.typed;
        }
    }
}

TEST_F(GameFlow, RandomNamesOfOnlyWhiteSpaceAreNotPutIntoTheFields)
{
    OpenCreation(0);
    Play("type SurnameInput 林\ntype NameInput 清远");
    for (const char* blank : {"\u3000", "\u00A0", " \u3000"}) {
        std::ofstream(store / "SurName.json") << R"({"data": [{"surName": ")" << blank << R"("}]})";
        config::export_::excel::SurName::LoadConfigs(store.string());
        Play("click RandomNameButton");
        EXPECT_EQ(Print("SurnameInput"), "林") << "drawn: " << blank;
        EXPECT_EQ(Print("NameInput"), "清远") << "drawn: " << blank;
    }
    ConfigsLoader::Instance().ResetForTesting();
}

TEST_F(GameFlow, AllocationPlacesAPointAPressRepeatsWhileHeldAndGoesOnWithPointsLeft)
{
    OpenCreation(0);
    Play("type SurnameInput 林\ntype NameInput 清远\nclick SexMale\nclick NextButton");
    ASSERT_TRUE(Shows("GameInitAttribute"));
    const int points = Data().roleAttr.lastPointCount;
    ASSERT_GE(points, 8);
    EXPECT_EQ(Print("LastPoints"), std::to_string(points));
    EXPECT_EQ(Print("Attr2/Value"), "0+" + std::to_string(Data().roleAttr.GetTalentAttrValue(2)));

    // A second's hold at 60 frames a second: the first repeat at half a second, then one each
    // tenth of a second, and the release's own click.
    Play("hold Attr1/Plus 1");
    EXPECT_EQ(Data().roleAttr.GetInitAttrValue(1), 7);
    EXPECT_EQ(Print("LastPoints"), std::to_string(points - 7));
    Play("click Attr1/Minus\nclick Attr3/Minus");
    EXPECT_EQ(Data().roleAttr.GetInitAttrValue(1), 6);
    EXPECT_EQ(Data().roleAttr.GetInitAttrValue(3), 0);
    // Presses past the last point change nothing.
    for (int i = 0; i < points; ++i) {
        Play("click Attr4/Plus");
    }
    EXPECT_EQ(Print("LastPoints"), "0");
    EXPECT_EQ(Data().roleAttr.GetInitAttrValue(4), points - 6);
    Play("click Attr4/Minus\nclick NextButton");
    EXPECT_TRUE(Shows("GameMain"));
    EXPECT_EQ(Data().roleAttr.lastPointCount, 1);
    EXPECT_EQ(Print("GameMain/Top/RoleName"), "林清远");
}

namespace {

// A life under way on the main screen.
class LifeFlow : public GameFlow {
protected:
    void SetUp() override
    {
        GameFlow::SetUp();
        OpenCreation(0);
        Play("type SurnameInput 林\ntype NameInput 清远\nclick SexMale\nclick NextButton\nclick NextButton");
        ASSERT_TRUE(Shows("GameMain"));
    }

    GameMain& Main() { return *App().GetScreen<GameMain>("GameMain"); }
    // The log's messages as `log` writes them, one JSON line each.
    std::vector<std::string> LogLines()
    {
        printed.str("");
        Play("log");
        std::vector<std::string> lines;
        std::istringstream in(printed.str());
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    std::size_t Messages() { return LogLines().size(); }
    // Clicks the open option that comes first in the newest message, as a player would.
    void ChooseAnOption()
    {
        Play("frames 2");
        Play("click-link ChatList evt:" +
             std::to_string(Main().EventExecutor().currentOptionsEventId.back()));
    }
    // Plays the life to its end: next-year presses, the first open option chosen each time.
    void LiveToTheEnd()
    {
        for (int press = 0; press < 20000 && !Data().IsLifeEnd(); ++press) {
            if (Main().HasOpenOptions()) {
                ChooseAnOption();
                if (::testing::Test::HasFailure()) {
                    return;
                }
            } else {
                Play("click NextYearButton");
            }
        }
        ASSERT_TRUE(Data().IsLifeEnd());
    }
};

}  // namespace

TEST_F(LifeFlow, AChosenOptionStaysMarkedInTheLogAndTheOthersDim)
{
    for (int press = 0; press < 2000 && !Main().HasOpenOptions() && !Data().IsLifeEnd(); ++press) {
        Play("click NextYearButton");
    }
    ASSERT_TRUE(Main().HasOpenOptions());
    const std::vector<int>& open = Main().EventExecutor().currentOptionsEventId;
    const int chosen = open.back();
    const std::size_t offered = LogLines().size() - 1;
    ChooseAnOption();
    const std::string line = LogLines()[offered];
    EXPECT_NE(line.find("<link=evt:" + std::to_string(chosen) + "><b><color=#B0432F>"), std::string::npos)
        << line;
    EXPECT_NE(line.find("<color=#A89A8A>"), std::string::npos) << line;
}

TEST_F(LifeFlow, ATapOnTheLogUnderSixUnitsIsANextYearPressAndALongerOneIsAScroll)
{
    for (int i = 0; i < 20 && Main().HasOpenOptions(); ++i) {
        ChooseAnOption();
    }
    std::size_t before = Messages();
    Play("tap ChatList 6 0");
    EXPECT_EQ(Messages(), before);
    Play("tap ChatList 3 4");
    EXPECT_GT(Messages(), before);
}

TEST_F(LifeFlow, AutoAdvancePressesOnItsOwnAndStopsAtAnOptionOrTheEnd)
{
    const int age = Data().GetAttrValue(AttrEntryShowType::role_age);
    Play("click AutoAdvance");
    EXPECT_EQ(Print("AutoAdvance"), "on");
    for (int second = 0; second < 3000 && Print("AutoAdvance") == "on"; ++second) {
        Play("wait 1");
    }
    EXPECT_EQ(Print("AutoAdvance"), "off");
    EXPECT_TRUE(Main().HasOpenOptions() || Data().IsLifeEnd());
    EXPECT_GT(Data().GetAttrValue(AttrEntryShowType::role_age) + (Main().HasOpenOptions() ? 1 : 0), age);
    // Leaving the screen switches it off.
    Play("click AutoAdvance");
    App().ShowGameOver();
    EXPECT_FALSE(At<engine::Toggle>("Canvas/GameMain/Bottom/AutoAdvance").IsOn());
}

TEST_F(LifeFlow, TheLifeEndsInItsSummaryThenRestartOffersAFreshCreationAndExitEndsTheProgram)
{
    const std::vector<std::string> firstOffer =
        At<GameCreateRole>("Canvas/GameCreateRole").talentData.empty() ? std::vector<std::string>{} : Offer();
    LiveToTheEnd();
    Play("click NextYearButton");
    ASSERT_TRUE(Shows("GameOver"));
    const std::string summary = Print("GameInfo");
    EXPECT_NE(summary.find("林清远"), std::string::npos) << summary;
    EXPECT_NE(summary.find(*Data().GetAttrText(AttrEntryShowType::role_age)), std::string::npos) << summary;
    EXPECT_EQ(summary.find('{'), std::string::npos) << summary;

    // Restart: the start screen again, then a creation screen with a new offer and nothing chosen.
    Play("click RestartButton");
    ASSERT_TRUE(Shows("GameStart"));
    Play("click StartButton");
    ASSERT_TRUE(Shows("GameCreateRole"));
    EXPECT_EQ(Print("SurnameInput"), "");
    EXPECT_EQ(Print("NameInput"), "");
    EXPECT_EQ(Print("MeritsInfo"), "0/" + std::to_string(Data().GetMerits()));
    for (int i = 0; i < kTalentItems; ++i) {
        EXPECT_EQ(Print(Talent(i)), "off");
    }
    EXPECT_NE(Offer(), firstOffer);

    // A second life's summary is its own.
    Play("type SurnameInput 苏\ntype NameInput 晚晴\nclick SexFemale\nclick NextButton\nclick NextButton");
    LiveToTheEnd();
    Play("click NextYearButton");
    EXPECT_NE(Print("GameInfo").find("苏晚晴"), std::string::npos);

    // Exit ends the program: the script's later lines are not played.
    std::istringstream rest("click ExitButton\nno-such-command\n");
    std::ostringstream errors;
    EXPECT_EQ(driver.Run(rest, "rest", errors), 0);
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    EXPECT_EQ(errors.str(), "");
}

TEST_F(LifeFlow, TheLogListsItsMessagesOldestFirstAndAnOptionLinkClickedGoesOn)
{
    // Years pass until an event opens its options.
    for (int press = 0; press < 5000 && !Main().HasOpenOptions() && !Data().IsLifeEnd(); ++press) {
        Play("click NextYearButton");
    }
    ASSERT_TRUE(Main().HasOpenOptions()) << "no event with options in this life";
    const std::vector<std::string> lines = LogLines();
    ASSERT_FALSE(lines.empty());
    const nlohmann::json newest = nlohmann::json::parse(lines.back());
    const std::string link =
        "<link=evt:" + std::to_string(Main().EventExecutor().currentOptionsEventId.back()) + ">";
    EXPECT_NE(newest.at("content").get<std::string>().find(link), std::string::npos) << lines.back();
    EXPECT_EQ(newest.at("content").get<std::string>().rfind("<sprite=165/>", 0), 0u) << lines.back();
    // While the options are open a press does nothing; the link goes on.
    Play("click NextYearButton");
    EXPECT_EQ(LogLines().size(), lines.size());
    ChooseAnOption();
    EXPECT_GT(LogLines().size(), lines.size());
}

TEST_F(LifeFlow, AClickOnAMessageOutsideItsLinksIsANextYearPress)
{
    for (int press = 0; press < 3; ++press) {
        Play("click NextYearButton");
    }
    for (int i = 0; i < 20 && Main().HasOpenOptions(); ++i) {
        ChooseAnOption();
    }
    Play("frames 2");
    // The lowest row that shows a message without links, inside the log's view.
    std::string row;
    float lowest = 1e9f;
    for (engine::GameObject* candidate : At("Canvas/GameMain/ChatList/Viewport/Content").GetChildren()) {
        const std::string content = candidate->GetPath() + "/Content";
        if (!candidate->ActiveInHierarchy() || Print(content).empty() ||
            Print(content).find("<link") != std::string::npos) {
            continue;
        }
        const float y = ScriptDriver::CentreOf(*candidate).y;
        if (y < lowest && y > 400.0f) {
            lowest = y;
            row = content;
        }
    }
    ASSERT_FALSE(row.empty());
    const std::size_t before = Messages();
    Play("click " + row);
    EXPECT_GT(Messages(), before);
}

TEST_F(LifeFlow, TheLogScrollsThreeLinesANotchAndShowsNewestWhenAMessageArrivesOutOfView)
{
    // A log long enough to travel.
    for (int press = 0; press < 400 && Messages() < 40 && !Data().IsLifeEnd(); ++press) {
        if (Main().HasOpenOptions()) {
            ChooseAnOption();
        } else {
            Play("click NextYearButton");
        }
    }
    Play("frames 3");
    auto& scroll = At<engine::ScrollRect>("Canvas/GameMain/ChatList");
    engine::RectTransform& content = *scroll.GetContent();
    ASSERT_GT(scroll.GetContentSize().y, scroll.GetViewSize().y * 2) << "the log is too short";
    const float end = content.GetAnchoredPosition().y;
    engine.Scroll(ScriptDriver::CentreOf(At("ChatList")), {0, 1});  // one notch back
    EXPECT_NEAR(end - content.GetAnchoredPosition().y, 108.0f, 0.5f) << "three lines of 36 units";

    engine::GameObject& newest = At("Canvas/GameMain/ChatList/Newest");
    Play("frames 2");
    EXPECT_FALSE(newest.ActiveSelf()) << "nothing new yet";
    ASSERT_TRUE(engine::KeyShortcut::Press(engine::KeyCode::Home));
    EXPECT_FLOAT_EQ(scroll.GetNormalizedPosition().y, 1.0f);
    for (int press = 0; press < 20 && Main().HasOpenOptions(); ++press) {
        ChooseAnOption();
    }
    Play("click NextYearButton\nframes 2");
    EXPECT_TRUE(newest.ActiveSelf()) << "a message came while the reader was at the top";
    EXPECT_FLOAT_EQ(scroll.GetNormalizedPosition().y, 1.0f) << "the reader stays where they read";
    Play("click Canvas/GameMain/ChatList/Newest\nframes 2");
    EXPECT_FALSE(newest.ActiveSelf());
    EXPECT_NEAR(scroll.GetNormalizedPosition().y, 0.0f, 0.001f);
    Play("click NextYearButton\nframes 2");
    EXPECT_FALSE(newest.ActiveSelf()) << "at the end the log follows by itself";
}
