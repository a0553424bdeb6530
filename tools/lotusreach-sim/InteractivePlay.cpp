#include "tools/lotusreach-sim/InteractivePlay.h"

#include <array>
#include <charconv>
#include <string_view>
#include <utility>

#include "config/tables/RoleTalent.h"
#include "core/CompositeFormat.h"
#include "role/GameData.h"
#include "role/RoleTalentSelectHelper.h"
#include "role/TextFormator.h"

using kiln::CoreModule::CompositeFormat;

namespace {

// The attribute rows of the allocation screen: kind and label.
constexpr std::array<std::pair<int, std::string_view>, 5> kAttributeRows{{
    {static_cast<int>(AttrEntryShowType::attr_yanzhi), "颜值"},
    {static_cast<int>(AttrEntryShowType::attr_zhili), "智力"},
    {static_cast<int>(AttrEntryShowType::attr_tizhi), "体质"},
    {static_cast<int>(AttrEntryShowType::attr_qiyun), "气运"},
    {static_cast<int>(AttrEntryShowType::attr_wuli), "武力"},
}};

// The game-over summary: placeholders expanded against the role as the game-over screen does.
constexpr std::string_view kSummaryTemplate =
    "{att_202}（{att_201}），享年{att_102}\n"
    "境界：{att_103}　灵根：{att_104}　寿元：{att_105}\n"
    "本世功德：{att_110}　功德总计：{att_100}　第{att_109}世";

// Status lines come at least this many years apart (and whenever the realm changes).
constexpr int kStatusYears = 10;

std::string Trim(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) {
        return {};
    }
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

}  // namespace

InteractivePlay::InteractivePlay(LifeSimulator& simulator, MessageWriter& writer, std::istream& in, std::FILE* out)
    : simulator(simulator), writer(writer), in(in), out(out)
{
    writer.SetKeepLinkTexts(true);
}

int InteractivePlay::Run()
{
    Print("莲华境 Lotus Reach：一世修仙路。任何提示处输入 q 退出 (q quits at any prompt).");
    while (CreateRole() && AllocatePoints() && LiveLife() && ShowGameOver()) {
    }
    Print("再会。");
    return 0;
}

// ---- The screens ----

bool InteractivePlay::CreateRole()
{
    Print("\n== 创建角色 (create your role) ==");
    std::vector<TalentRow> offer;
    RoleTalentSelectHelper::SelectTalentData(kTalentSlots, offer);
    while (true) {
        std::optional<std::string> surname;
        std::optional<std::string> name;
        int sex = 0;
        std::vector<TalentRow> selection;
        if (!ReadIdentity(surname, name, sex) || !ReadTalents(offer, selection)) {
            return false;
        }
        std::optional<std::string> refusal = simulator.CreateRole(surname, name, sex, selection);
        if (!refusal) {
            return true;
        }
        PrintTip(*refusal);
    }
}

bool InteractivePlay::AllocatePoints()
{
    RoleAttributes& attributes = GameData::Instance().roleAttr;
    Print("\n== 分配属性 (attribute points) ==");
    Print("输入“编号 点数”加点，如“3 2”为第3项加2点；点数为负则收回；直接回车开始人生。");
    while (true) {
        for (size_t i = 0; i < kAttributeRows.size(); ++i) {
            const int kind = kAttributeRows[i].first;
            const int placed = attributes.GetInitAttrValue(kind);
            const int bonus = attributes.GetTalentAttrValue(kind);
            const std::string value = bonus >= 0 ? CompositeFormat::Format("{0}+{1}", placed, bonus)
                                                 : CompositeFormat::Format("{0}{1}", placed, bonus);
            Print(CompositeFormat::Format("  {0}. {1} {2}", i + 1, kAttributeRows[i].second, value));
        }
        const std::optional<std::string> line =
            ReadLine(CompositeFormat::Format("剩余点数 {0}> ", attributes.lastPointCount));
        if (!line) {
            return false;
        }
        if (line->empty()) {
            return true;
        }
        const std::optional<std::vector<int>> numbers = ParseNumbers(*line);
        if (!numbers || numbers->empty() || numbers->size() > 2 || numbers->front() < 1 ||
            numbers->front() > static_cast<int>(kAttributeRows.size())) {
            PrintTip("请输入“编号 点数”，如 3 2");
            continue;
        }
        const int kind = kAttributeRows[static_cast<size_t>(numbers->front() - 1)].first;
        const int count = numbers->size() == 2 ? (*numbers)[1] : 1;
        // Refusals are silent, as on the plus and minus buttons.
        LifeSimulator::PlacePoints(kind, count);
    }
}

bool InteractivePlay::LiveLife()
{
    Print("\n== 人生 (your life) ==  回车 = 下一年 (Enter = next year)\n");
    std::fflush(out);
    shownRealm = -1;
    simulator.OpenMainScreen();
    GameData& gameData = GameData::Instance();
    int statusAge = gameData.age;
    PrintStatus();
    while (true) {
        const std::vector<int> openOptions = simulator.OpenOptions();
        if (!openOptions.empty()) {
            if (!ChooseOption(openOptions)) {
                return false;
            }
            continue;
        }
        const bool ended = gameData.IsLifeEnd();
        if (!ReadLine(ended ? "(回车查看结局)" : "")) {
            return false;
        }
        simulator.PressNextYear();
        if (ended) {
            return true;
        }
        if (gameData.realm != shownRealm || gameData.age - statusAge >= kStatusYears) {
            statusAge = gameData.age;
            PrintStatus();
        }
    }
}

bool InteractivePlay::ShowGameOver()
{
    const GameData& gameData = GameData::Instance();
    TextFormator formator;
    Print("\n== 游戏结束 (game over) ==");
    Print(formator.Format(kSummaryTemplate, &GameData::Instance()));
    std::string talents;
    for (const TalentRow& talent : gameData.roleAttr.talents) {
        if (talent && talent->name) {
            talents.append(talents.empty() ? "" : "、").append(*talent->name);
        }
    }
    Print("天赋：" + (talents.empty() ? std::string("无") : talents));
    const std::optional<std::string> line = ReadLine("\n回车再来一世，q 退出 (Enter plays again)> ");
    return line.has_value();
}

// ---- Creation steps ----

bool InteractivePlay::ReadIdentity(std::optional<std::string>& surname, std::optional<std::string>& name, int& sex)
{
    const std::optional<std::string> surnameLine = ReadLine("姓 (回车随机 / Enter: random)> ");
    if (!surnameLine) {
        return false;
    }
    const std::optional<std::string> nameLine = ReadLine("名 (回车随机 / Enter: random)> ");
    if (!nameLine) {
        return false;
    }
    surname = surnameLine->empty() ? std::nullopt : surnameLine;
    name = nameLine->empty() ? std::nullopt : nameLine;
    while (true) {
        const std::optional<std::string> sexLine = ReadLine(CompositeFormat::Format(
            "性别 0 {0} / 1 {1} / 2 {2} (回车随机)> ", GameData::kSexStrs[0], GameData::kSexStrs[1], GameData::kSexStrs[2]));
        if (!sexLine) {
            return false;
        }
        const std::optional<std::vector<int>> numbers = ParseNumbers(*sexLine);
        if (sexLine->empty() || (numbers && numbers->size() == 1 && numbers->front() >= 0 && numbers->front() <= 2)) {
            sex = sexLine->empty() ? 0 : numbers->front();
            return true;
        }
        PrintTip("请输入 0、1 或 2");
    }
}

bool InteractivePlay::ReadTalents(const std::vector<TalentRow>& offer, std::vector<TalentRow>& selection)
{
    const int merits = GameData::Instance().GetMerits();
    Print(CompositeFormat::Format("天赋 (talents)，功德 {0}：", merits));
    for (size_t i = 0; i < offer.size(); ++i) {
        if (offer[i]) {
            Print(CompositeFormat::Format("  {0}. {1} ({2}功德) {3}", i + 1, offer[i]->name.value_or(""),
                                          offer[i]->costMerit, offer[i]->describe.value_or("")));
        }
    }
    while (true) {
        selection.clear();
        const std::optional<std::string> line = ReadLine("选择天赋编号，空格分隔，最多5条 (回车不选)> ");
        if (!line) {
            return false;
        }
        const std::optional<std::vector<int>> numbers = ParseNumbers(*line);
        if (!numbers) {
            PrintTip("请输入天赋编号");
            continue;
        }
        for (const int number : *numbers) {
            if (number < 1 || number > static_cast<int>(offer.size()) || !offer[static_cast<size_t>(number - 1)]) {
                PrintTip(CompositeFormat::Format("没有第{0}条天赋", number));
            } else if (std::optional<std::string> refusal =
                           LifeSimulator::AddTalent(selection, offer[static_cast<size_t>(number - 1)])) {
                PrintTip(*refusal);
            }
        }
        // The merits label of the creation screen: cost of the selection / merits held.
        Print(CompositeFormat::Format("已选 {0} 条，功德 {1}/{2}", selection.size(), LifeSimulator::TalentCost(selection),
                                      merits));
        return true;
    }
}

// ---- Life steps ----

bool InteractivePlay::ChooseOption(const std::vector<int>& openOptions)
{
    const std::vector<std::string> texts = OptionTexts(openOptions);
    for (size_t i = 0; i < texts.size(); ++i) {
        Print(CompositeFormat::Format("  {0}. {1}", i + 1, texts[i]));
    }
    while (true) {
        const std::optional<std::string> line = ReadLine("选择> ");
        if (!line) {
            return false;
        }
        const std::optional<std::vector<int>> numbers = ParseNumbers(*line);
        if (numbers && numbers->size() == 1 && numbers->front() >= 1 &&
            numbers->front() <= static_cast<int>(openOptions.size())) {
            // The open options run from the last link of the text to the first.
            simulator.ClickOption(openOptions[openOptions.size() - static_cast<size_t>(numbers->front())]);
            return true;
        }
        PrintTip(CompositeFormat::Format("请输入 1 到 {0}", openOptions.size()));
    }
}

std::vector<std::string> InteractivePlay::OptionTexts(const std::vector<int>& openOptions) const
{
    std::vector<std::string> texts;
    for (auto option = openOptions.rbegin(); option != openOptions.rend(); ++option) {
        const std::string linkId = CompositeFormat::Format("evt:{0}", *option);
        texts.push_back(writer.LinkText(linkId).value_or(linkId));
    }
    return texts;
}

void InteractivePlay::PrintStatus()
{
    const GameData& gameData = GameData::Instance();
    shownRealm = gameData.realm;
    Print(CompositeFormat::Format("  [{0} · {1} · 寿元 {2} · 修为 {3}]", gameData.GetAttrText(AttrEntryShowType::role_age),
                                  gameData.GetAttrText(AttrEntryShowType::role_realm),
                                  gameData.GetAttrText(AttrEntryShowType::role_life),
                                  gameData.GetAttrText(AttrEntryShowType::role_exp_info)));
}

// ---- Terminal ----

std::optional<std::string> InteractivePlay::ReadLine(const std::string& prompt)
{
    std::fputs(prompt.c_str(), out);
    std::fflush(out);
    std::string line;
    if (!std::getline(in, line)) {
        std::fputc('\n', out);
        return std::nullopt;
    }
    line = Trim(line);
    if (line == "q" || line == "Q") {
        return std::nullopt;
    }
    return line;
}

void InteractivePlay::Print(const std::string& text)
{
    writer.WriteLine(text);
}

void InteractivePlay::PrintTip(const std::string& text)
{
    Print(writer.ReaderText("<color=#FFD700>! " + text + "</color>"));
}

std::optional<std::vector<int>> InteractivePlay::ParseNumbers(const std::string& line)
{
    std::vector<int> numbers;
    size_t at = 0;
    while (at < line.size()) {
        if (line[at] == ' ' || line[at] == ',' || line[at] == '\t') {
            ++at;
            continue;
        }
        int number = 0;
        const auto [end, error] = std::from_chars(line.data() + at, line.data() + line.size(), number);
        if (error != std::errc() || (end != line.data() + line.size() && *end != ' ' && *end != ',' && *end != '\t')) {
            return std::nullopt;
        }
        numbers.push_back(number);
        at = static_cast<size_t>(end - line.data());
    }
    return numbers;
}
