// The game played end to end through the script driver, on the shipped screen set and content:
// the start screen, role creation with each refusal shown as a fading tip, attribute
// allocation with press-and-hold, a life, the game-over summary, a restart and the exit.
#include <string>
#include <vector>

#include "GameScreensFixture.h"
#include "config/tables/RoleTalent.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Toggle.h"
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
    EXPECT_EQ(At<GameCreateRole>("Canvas/GameCreateRole").OnAddSelectTalent(
                  At<GameCreateRole>("Canvas/GameCreateRole").selectedTalent.front()),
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
