// The tunables record: loading from JSON and setting fields by name.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "config/GAMECFG.h"

namespace {

// The tunables are one record shared by the whole process, so they are reset on both sides of each
// test.
class GAMECFGTest : public ::testing::Test {
protected:
    void SetUp() override { GAMECFG::ResetToDefaults(); }
    void TearDown() override { GAMECFG::ResetToDefaults(); }
};

}  // namespace

TEST_F(GAMECFGTest, StartsWithTheDefaults)
{
    EXPECT_FLOAT_EQ(GAMECFG::Instance().skill_gcd, 1.0f);
    EXPECT_EQ(GAMECFG::Instance().trade_tax, 5);
}

TEST_F(GAMECFGTest, LoadConfigOverwritesOnlyTheNamedFields)
{
    // 3.0 differs from the default of 1.0, so a load that reset unnamed fields would be noticed.
    GAMECFG::Instance().skill_gcd = 3.0f;
    GAMECFG::LoadConfig(std::string(R"({"trade_tax": 8, "other": "ignored"})"));
    EXPECT_EQ(GAMECFG::Instance().trade_tax, 8);
    EXPECT_FLOAT_EQ(GAMECFG::Instance().skill_gcd, 3.0f);

    GAMECFG::LoadConfig(std::string(R"({"skill_gcd": 0.25})"));
    EXPECT_FLOAT_EQ(GAMECFG::Instance().skill_gcd, 0.25f);
    EXPECT_EQ(GAMECFG::Instance().trade_tax, 8);

    // An absent or empty text is accepted and leaves the record as it is.
    GAMECFG::LoadConfig(std::nullopt);
    GAMECFG::LoadConfig(std::string());
    EXPECT_EQ(GAMECFG::Instance().trade_tax, 8);
    EXPECT_THROW(GAMECFG::LoadConfig(std::string("{\"trade_tax\": \"x\"}")), std::runtime_error);
}

// Set reports failure through its returned message instead of throwing, and an absent message
// means success.
TEST_F(GAMECFGTest, SetConvertsTheTextOrSaysWhyNot)
{
    struct Case {
        std::string var;
        std::optional<std::string> val;
        std::optional<std::string> message;
    };
    // The order matters: 7 is stored first and then overwritten by -3, which is the value checked
    // at the end. Spaces around a number are accepted, names are case-sensitive, and a fraction or
    // an oversized number is refused for trade_tax. "inf" is refused for skill_gcd, and an absent
    // value gives a message that does not name the variable.
    const std::vector<Case> cases{
        {"trade_tax", "7", std::nullopt},
        {"trade_tax", " -3 ", std::nullopt},
        {"skill_gcd", "2.5", std::nullopt},
        {"speed", "1", "未找到变量[speed]"},
        {"Trade_tax", "1", "未找到变量[Trade_tax]"},
        {"trade_tax", "abc", "转换错误[trade_tax]->[abc]"},
        {"trade_tax", "7.5", "转换错误[trade_tax]->[7.5]"},
        {"trade_tax", "99999999999", "转换错误[trade_tax]->[99999999999]"},
        {"trade_tax", "", "转换错误[trade_tax]->[]"},
        {"skill_gcd", "fast", "转换错误[skill_gcd]->[fast]"},
        {"skill_gcd", "inf", "转换错误[skill_gcd]->[inf]"},
        {"trade_tax", std::nullopt, "值类型错误[]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GAMECFG::Set(c.var, c.val), c.message) << c.var << " " << c.val.value_or("(absent)");
    }
    // The successful ones were stored in order; the failures changed nothing.
    EXPECT_EQ(GAMECFG::Instance().trade_tax, -3);
    EXPECT_FLOAT_EQ(GAMECFG::Instance().skill_gcd, 2.5f);
}
