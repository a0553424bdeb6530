/*
 * Plays whole lives at a terminal, one after another, as a chain of four screens: creation, point
 * allocation, the years and game over. A screen returns false when the player quits or input ends,
 * and that stops the chain. The rules sit behind LifeSimulator and the shared GameData instance,
 * while the code here reads lines, turns them into numbers, asks again after a refusal and prints
 * the outcome. Input passes through ReadInput, which gives nullopt for end of input, Ctrl-C and an
 * overlong line alike, so callers need just one test for stopping.
 */
#include "tools/lotusreach-sim/InteractivePlay.h"

#include <signal.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <csignal>
#include <string_view>
#include <utility>

#include "config/StringConfig.h"
#include "config/tables/ConfigDataTools.h"
#include "config/tables/RoleTalent.h"
#include "core/CompositeFormat.h"
#include "core/LineReader.h"
#include "role/GameData.h"
#include "role/LifeHistory.h"
#include "role/PlayerRecords.h"
#include "role/RoleTalentSelectHelper.h"
#include "role/TextFormator.h"

using config::export_::excel::ConfigDataTools;
using kiln::CoreModule::CompositeFormat;
using kiln::CoreModule::LineReader;

namespace {

// The attribute kinds of the allocation screen, in its order, with the names shown when the
// text table has none for them.
constexpr std::array<std::pair<AttrEntryShowType, std::string_view>, 5> kAttributeRows{{
    {AttrEntryShowType::attr_yanzhi, "颜值"},
    {AttrEntryShowType::attr_zhili, "悟性"},
    {AttrEntryShowType::attr_tizhi, "根骨"},
    {AttrEntryShowType::attr_qiyun, "气运"},
    {AttrEntryShowType::attr_wuli, "武力"},
}};

// The game-over summary: placeholders expanded against the role as the game-over screen does.
constexpr std::string_view kSummaryTemplate =
    "{att_202}（{att_201}），享年{att_102}\n"
    "境界：{att_103}　灵根：{att_104}　寿元：{att_105}\n"
    "本世功德：{att_110}　功德总计：{att_100}　第{att_109}世";

// Status lines come at least this many years apart (and whenever the realm changes).
constexpr int kStatusYears = 10;

// A line of blanks comes back empty and so counts as a bare Enter at the prompts. The carriage
// return of a CRLF line is stripped too.
std::string Trim(const std::string& text)
{
    // The npos case has to leave early, because substr throws when its start lies past the end.
    const size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) {
        return {};
    }
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

// `line` with full-width forms (U+FF01 to U+FF5E: digits, letters, signs, "，") as their ASCII
// characters, the ideographic space as a space and "、" as a comma.
std::string ToHalfWidth(const std::string& line)
{
    std::string half;
    half.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        // Reads the byte as unsigned: where char is signed, 0xEF would compare as a negative
        // number and no sequence would match.
        const auto byte = [&](size_t k) { return static_cast<unsigned char>(line[i + k]); };
        if (i + 2 < line.size() && byte(0) == 0xEF && (byte(1) == 0xBC || byte(1) == 0xBD) &&
            byte(2) >= 0x80 && byte(2) <= 0xBF) {
            // U+FF00 + n is EF BC (80 + n) for n < 0x40 and EF BD (80 + n - 0x40) above.
            const int offset = (byte(1) == 0xBC ? 0 : 0x40) + byte(2) - 0x80;
            // Example: "３" is EF BC 93, offset 0x13, giving 0x33, the digit 3; "ｑ" is EF BD 91,
            // offset 0x51, giving 0x71. Offsets outside the range have no ASCII partner and are
            // copied below as they are.
            if (offset >= 0x01 && offset <= 0x5E) {
                half.push_back(static_cast<char>(0x20 + offset));
                // Two bytes here and one from the loop's own step pass the three-byte sequence.
                i += 2;
                continue;
            }
        }
        if (i + 2 < line.size() && byte(0) == 0xE3 && byte(1) == 0x80 &&
            (byte(2) == 0x80 || byte(2) == 0x81)) {
            half.push_back(byte(2) == 0x80 ? ' ' : ',');
            i += 2;
            continue;
        }
        // Other bytes go through one at a time, so the remaining Chinese text and sequences cut
        // off at the end of the line stay intact. ConfirmQuit relies on this to recognise "是".
        half.push_back(line[i]);
    }
    return half;
}

// Set by Ctrl-C: the read in progress ends and so does the program, as on "q".
volatile std::sig_atomic_t interrupted = 0;

// Does nothing but set the flag, since very little may be called from a signal handler. The
// reaction follows in ReadInput.
void OnInterrupt(int)
{
    interrupted = 1;
}

// Catches Ctrl-C while it lives (without restarting the interrupted read), then puts the
// previous handling back.
class InterruptCatch {
public:
    InterruptCatch()
    {
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        // Leaving out SA_RESTART lets a blocked terminal read return early on the signal instead
        // of resuming.
        action.sa_flags = 0;
        sigaction(SIGINT, &action, &previous);
    }
    ~InterruptCatch() { sigaction(SIGINT, &previous, nullptr); }
    // Not copyable, because a copy would put the previous handling back a second time, at the end
    // of its own life.
    InterruptCatch(const InterruptCatch&) = delete;
    InterruptCatch& operator=(const InterruptCatch&) = delete;

private:
    struct sigaction previous {};
};

}  // namespace

InteractivePlay::InteractivePlay(LifeSimulator& simulator, MessageWriter& writer, std::istream& in,
                                 std::FILE* out)
    : simulator(simulator), writer(writer), in(in), out(out)
{
    // ChooseOption takes options by number, so the text has to show those numbers.
    writer.SetNumberedOptions(true);
}

int InteractivePlay::Run()
{
    const InterruptCatch interruptCatch;
    // Clears a Ctrl-C left over from an earlier run, which would otherwise end this one at its
    // first prompt.
    interrupted = 0;
    Print("莲华境 Lotus Reach：一世修仙路。任何提示处输入 q 退出 (q quits at any prompt).");
    // The && chain keeps the screens in order and skips the rest after the first false.
    // ShowGameOver returning true starts the next life, hence the empty body.
    while (CreateRole() && AllocatePoints() && LiveLife() && ShowGameOver()) {
    }
    Print("再会。");
    std::fflush(out);
    // Quitting, Ctrl-C and a normal end of input all give 0. Only the overlong line noted in
    // ReadInput gives 1.
    return inputFailed ? 1 : 0;
}

// ---- The screens ----

bool InteractivePlay::CreateRole()
{
    Print("\n== 创建角色 (create your role) ==");
    std::vector<TalentRow> offer;
    // Drawn once, before the loop, so that a refused creation offers the same talents again
    // instead of a new draw.
    RoleTalentSelectHelper::SelectTalentData(kTalentSlots, offer);
    while (true) {
        std::string surname;
        std::string name;
        int sex = 0;
        std::vector<TalentRow> selection;
        if (!ReadIdentity(surname, name, sex) || !ReadTalents(offer, selection)) {
            return false;
        }
        // Every field was taken on its own; what is left (a drawn name the rules refuse) starts
        // the creation over.
        std::optional<std::string> refusal = simulator.CreateRole(surname, name, sex, selection);
        if (!refusal) {
            return true;
        }
        PrintTip(*refusal);
    }
}

// Shows the table again after each entry until an empty line starts the life, whether or not
// points are left. Returns false on quit or end of input.
bool InteractivePlay::AllocatePoints()
{
    RoleAttributes& attributes = GameData::Instance().roleAttr;
    Print("\n== 分配属性 (attribute points) ==");
    Print("输入“编号 点数”加点，如“3 2”为第3项加2点；点数为负则收回；直接回车开始人生。");
    while (true) {
        for (size_t i = 0; i < kAttributeRows.size(); ++i) {
            const int kind = static_cast<int>(kAttributeRows[i].first);
            const int placed = attributes.GetInitAttrValue(kind);
            const int bonus = attributes.GetTalentAttrValue(kind);
            // A negative bonus brings its own sign: 3 placed with a bonus of 2 reads "3+2", with a
            // bonus of -1 it reads "3-1".
            const std::string value = bonus >= 0 ? CompositeFormat::Format("{0}+{1}", placed, bonus)
                                                 : CompositeFormat::Format("{0}{1}", placed, bonus);
            Print(CompositeFormat::Format("  {0}. {1} {2}", i + 1, AttributeName(kind), value));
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
        // The order of the tests matters: a line of separators such as "," parses to an empty
        // list, and front() must not be called on that.
        if (!numbers || numbers->empty() || numbers->size() > 2 || numbers->front() < 1 ||
            numbers->front() > static_cast<int>(kAttributeRows.size())) {
            PrintTip("请输入“编号 点数”，如 3 2");
            continue;
        }
        PlaceLine(*numbers);
    }
}

// Each pass either settles open options or advances one year. Returns true once the life has ended
// and the player has pressed on past the ending, false when the player leaves early.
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
        // Options come before the next year. After a choice the loop asks again, so options opened
        // by that click are dealt with before any year is advanced.
        const std::vector<int> openOptions = simulator.OpenOptions();
        if (!openOptions.empty()) {
            if (!ChooseOption(openOptions)) {
                return false;
            }
            continue;
        }
        // Read before the press on purpose: the press that ends a life is noticed on the next
        // pass, which shows the ending prompt and takes one more Enter before the screen is left.
        const bool ended = gameData.IsLifeEnd();
        const std::optional<std::string> line = ReadInput(ended ? "(回车查看结局)" : "");
        if (!line) {
            return false;
        }
        // Anything other than a quit counts as Enter here, so stray text also advances the year.
        if (IsQuit(*line)) {
            if (ConfirmQuit()) {
                return false;
            }
            continue;
        }
        simulator.PressNextYear();
        if (ended) {
            return true;
        }
        // With a status line at age 12, the next comes at 22, or sooner if the realm changes, and
        // the ten years then count from there. A realm change caused by an option shows up after
        // the following press, as choices skip this check.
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
        // Empty talent slots and talents without a name are left out of the list.
        if (talent && talent->name) {
            talents.append(talents.empty() ? "" : "、").append(*talent->name);
        }
    }
    Print("天赋：" + (talents.empty() ? std::string("无") : talents));
    const std::vector<int32_t>& unlocked = PlayerRecords::Instance().LifeUnlocks();
    if (!unlocked.empty()) {
        Print("解锁成就：" + LifeHistory::AchievementNames(unlocked));
    }
    while (true) {
        const std::optional<std::string> line =
            ReadLine("\n回车再来一世，h 看前世，q 退出 (Enter plays again, h shows past lives)> ");
        // Only h stays on this screen. Quit or end of input arrives as nullopt and returns false;
        // any other line, empty or not, starts a new life.
        if (!line || (*line != "h" && *line != "H")) {
            return line.has_value();
        }
        PrintHistory();
    }
}

void InteractivePlay::PrintHistory()
{
    const LifeHistory& history = PlayerRecords::Instance().History();
    Print("\n== 前世 (the last ten lives) ==");
    Print(LifeHistory::TotalsText(history.GetTotals()));
    const std::deque<LifeHistory::Record>& records = history.Records();
    for (size_t shown = 0; shown < std::min<size_t>(records.size(), kHistoryShown); ++shown) {
        // Walks from the back of the deque: with three records the indexes are 2, 1, 0. The loop
        // bound keeps shown below size(), so the unsigned subtraction cannot wrap.
        const LifeHistory::Record& record = records[records.size() - 1 - shown];
        Print(CompositeFormat::Format("第{0}世　{1}　{2}", record.life, record.name,
                                      LifeHistory::DetailLine(record)));
    }
}

// ---- Creation steps ----

bool InteractivePlay::ReadIdentity(std::string& surname, std::string& name, int& sex)
{
    // An empty name is drawn at random, so only a written one is checked.
    const auto writtenName = [](std::optional<std::string> (*check)(std::string_view)) {
        // Captures the function pointer by value, because the returned lambda is used after this
        // call has finished.
        return [check](const std::string& line) { return line.empty() ? std::nullopt : check(line); };
    };
    const std::optional<std::string> surnameLine =
        ReadChecked("姓 (回车随机 / Enter: random)> ", writtenName(&GameData::CheckSurname));
    if (!surnameLine) {
        return false;
    }
    const std::optional<std::string> nameLine =
        ReadChecked("名 (回车随机 / Enter: random)> ", writtenName(&GameData::CheckShortname));
    if (!nameLine) {
        return false;
    }
    const std::optional<std::string> sexLine = ReadChecked(
        CompositeFormat::Format("性别 0 {0} / 1 {1} / 2 {2} (回车随机)> ", GameData::kSexStrs[0],
                                GameData::kSexStrs[1], GameData::kSexStrs[2]),
        [](const std::string& line) -> std::optional<std::string> {
            const std::optional<std::vector<int>> numbers = ParseNumbers(line);
            // The empty line needs its own test: it parses to an empty list, which the size test
            // would refuse.
            if (line.empty() ||
                (numbers && numbers->size() == 1 && numbers->front() >= 0 && numbers->front() <= 2)) {
                return std::nullopt;
            }
            return std::string("请输入 0、1 或 2");
        });
    if (!sexLine) {
        return false;
    }
    // The check above has accepted this line, so a non-empty one parses to exactly one number.
    sex = sexLine->empty() ? 0 : ParseNumbers(*sexLine)->front();
    surname = surnameLine->empty() ? ConfigDataTools::RandomSurname() : *surnameLine;
    if (nameLine->empty()) {
        // A drawn given name and the role's sex are one draw.
        sex = ConfigDataTools::RandomSex(sex);
        name = ConfigDataTools::RandomShortName(sex);
    } else {
        // A written given name keeps the sex as entered, with 0 for an empty answer.
        name = *nameLine;
    }
    if (surnameLine->empty() || nameLine->empty()) {
        Print("随机取名：" + surname + name);
    }
    return true;
}

bool InteractivePlay::ReadTalents(const std::vector<TalentRow>& offer, std::vector<TalentRow>& selection)
{
    const int merits = GameData::Instance().GetMerits();
    Print(CompositeFormat::Format("天赋 (talents)，功德 {0}：", merits));
    for (size_t i = 0; i < offer.size(); ++i) {
        // Empty slots are skipped but keep their number: if the second of three is empty, the list
        // shows 1 and 3, and PickTalents refuses 2.
        if (offer[i]) {
            Print(CompositeFormat::Format("  {0}. {1} ({2}功德) {3}", i + 1, offer[i]->name.value_or(""),
                                          offer[i]->costMerit, offer[i]->describe.value_or("")));
        }
    }
    // The check fills selection as a side effect, so once a line is accepted the caller's list
    // already holds the result and the text itself is no longer needed.
    const std::optional<std::string> line =
        ReadChecked("选择天赋编号，空格分隔，最多5条 (回车不选)> ", [&](const std::string& picks) {
            std::optional<std::string> refusal = PickTalents(picks, offer, selection);
            // The totals appear for an accepted line, even an empty one, and for a refusal over
            // merits, where PickTalents leaves the selection filled. Its other refusals clear the
            // list and show just the tip.
            if (!refusal || !selection.empty()) {
                // The merits label of the creation screen: cost of the selection / merits held.
                Print(CompositeFormat::Format("已选 {0} 条，功德 {1}/{2}", selection.size(),
                                              LifeSimulator::TalentCost(selection), merits));
            }
            return refusal;
        });
    return line.has_value();
}

std::optional<std::string> InteractivePlay::PickTalents(const std::string& line,
                                                        const std::vector<TalentRow>& offer,
                                                        std::vector<TalentRow>& selection)
{
    // The same list is passed in on each retry, so picks from a refused line must not carry over.
    selection.clear();
    const std::optional<std::vector<int>> numbers = ParseNumbers(line);
    if (!numbers) {
        return std::string("请输入天赋编号");
    }
    // The numbers are all checked before any talent is added, so a number not on offer is reported
    // ahead of a rule that forbids a combination.
    for (const int number : *numbers) {
        if (number < 1 || number > static_cast<int>(offer.size()) ||
            !offer[static_cast<size_t>(number - 1)]) {
            selection.clear();
            return CompositeFormat::Format("没有第{0}条天赋", number);
        }
    }
    for (const int number : *numbers) {
        if (std::optional<std::string> refusal =
                LifeSimulator::AddTalent(selection, offer[static_cast<size_t>(number - 1)])) {
            selection.clear();
            return refusal;
        }
    }
    // A refusal here keeps the selection, so that ReadTalents can show what it would cost.
    return LifeSimulator::CheckMerits(selection);
}

// ---- Allocation steps ----

void InteractivePlay::PlaceLine(const std::vector<int>& numbers)
{
    // AllocatePoints has checked that the first number names a row, so it can index the table
    // directly.
    const int kind = static_cast<int>(kAttributeRows[static_cast<size_t>(numbers.front() - 1)].first);
    // A number alone means one point: "3" is the same as "3 1".
    const int count = numbers.size() == 2 ? numbers[1] : 1;
    // The result is the signed count actually moved. For "3 5", a result of 2 leads to the tip
    // that only 2 were added; for "1 -4", a result of -3 is printed as 3 taken back.
    const int placed = LifeSimulator::PlacePoints(kind, count);
    if (placed == count) {
        return;
    }
    const std::string attribute = AttributeName(kind);
    if (count > 0) {
        PrintTip(placed == 0 ? std::string("没有剩余点数了")
                             : CompositeFormat::Format("剩余点数不够，{0}只加了{1}点", attribute, placed));
    } else {
        PrintTip(placed == 0 ? CompositeFormat::Format("{0}没有可收回的点数", attribute)
                             : CompositeFormat::Format("{0}只收回了{1}点", attribute, -placed));
    }
}

// The text table comes first, then the built-in name. A kind that has no row is shown as its
// number.
std::string InteractivePlay::AttributeName(int kind)
{
    for (const auto& [rowKind, name] : kAttributeRows) {
        if (static_cast<int>(rowKind) == kind) {
            return StringConfig::GetValue(CompositeFormat::Format("AttrName_{0}", kind))
                .value_or(std::string(name));
        }
    }
    return std::to_string(kind);
}

// ---- Life steps ----

bool InteractivePlay::ChooseOption(const std::vector<int>& openOptions)
{
    const std::string prompt = openOptions.size() == 1
                                   ? std::string("选择【1】> ")
                                   : CompositeFormat::Format("选择【1】到【{0}】> ", openOptions.size());
    while (true) {
        const std::optional<std::string> line = ReadInput(prompt);
        if (!line) {
            return false;
        }
        // Quitting in the middle of a life is asked about first; if the player declines, the same
        // options are offered again.
        if (IsQuit(*line)) {
            if (ConfirmQuit()) {
                return false;
            }
            continue;
        }
        const std::optional<std::vector<int>> numbers = ParseNumbers(*line);
        // Typed numbers count opposite to the list: with three options open, 1 takes index 2 and 3
        // takes index 0. The lower bound is needed as well, since 0 would index one past the end.
        if (numbers && numbers->size() == 1 && numbers->front() >= 1 &&
            numbers->front() <= static_cast<int>(openOptions.size())) {
            // The open options run from the last link of the text to the first.
            simulator.ClickOption(openOptions[openOptions.size() - static_cast<size_t>(numbers->front())]);
            return true;
        }
        PrintTip(CompositeFormat::Format("请输入 1 到 {0}", openOptions.size()));
    }
}

bool InteractivePlay::ConfirmQuit()
{
    const std::optional<std::string> line = ReadInput("这一世尚未走完，确定退出吗？输入 y 确认，回车继续> ");
    // With the input gone no answer can come, so this counts as a yes.
    if (!line) {
        return true;
    }
    const std::string answer = ToHalfWidth(*line);
    // A second q also confirms; an empty line or any other answer carries on with the life.
    return answer == "y" || answer == "Y" || answer == "是" || IsQuit(answer);
}

void InteractivePlay::PrintStatus()
{
    const GameData& gameData = GameData::Instance();
    // Remembered for LiveLife, which prints a new status line when the realm differs from this
    // one.
    shownRealm = gameData.realm;
    Print(CompositeFormat::Format("  [{0} · {1} · 寿元 {2} · 修为 {3}]",
                                  gameData.GetAttrText(AttrEntryShowType::role_age),
                                  gameData.GetAttrText(AttrEntryShowType::role_realm),
                                  gameData.GetAttrText(AttrEntryShowType::role_life),
                                  gameData.GetAttrText(AttrEntryShowType::role_exp_info)));
}

// ---- Terminal ----

std::optional<std::string> InteractivePlay::ReadInput(const std::string& prompt)
{
    std::fputs(prompt.c_str(), out);
    // The prompt has no newline, so a line-buffered stream would hold it back while the program
    // waits for input.
    std::fflush(out);
    std::string line;
    // A Ctrl-C that came between two prompts is already in the flag, and starting a read then
    // would wait for a line nobody means to type.
    const LineReader::Result read =
        interrupted ? LineReader::Result::end : LineReader::Read(in, line, kMaxLineBytes);
    if (read == LineReader::Result::tooLong) {
        // No entry is that long: the input is no player's typing (a binary file, /dev/zero).
        std::fprintf(stderr, "lotusreach-sim: standard input: a line longer than %zu bytes\n", kMaxLineBytes);
        inputFailed = true;
    }
    // The flag is tested again because the signal may arrive during the read; a line that came in
    // with it is dropped. The newline moves later output off the prompt's line.
    if (read != LineReader::Result::line || interrupted) {
        std::fputc('\n', out);
        return std::nullopt;
    }
    return Trim(line);
}

// Treats q as leaving at once, for the screens outside a running life. LiveLife and ChooseOption
// use ReadInput directly, so that they can ask for confirmation.
std::optional<std::string> InteractivePlay::ReadLine(const std::string& prompt)
{
    std::optional<std::string> line = ReadInput(prompt);
    if (!line || IsQuit(*line)) {
        return std::nullopt;
    }
    return line;
}

// The check returns nullopt to accept a line and the text of the tip to refuse it. Quit is handled
// before the check runs, so "q" can never be entered as a name.
std::optional<std::string> InteractivePlay::ReadChecked(const std::string& prompt, const LineCheck& check)
{
    while (true) {
        std::optional<std::string> line = ReadLine(prompt);
        if (!line) {
            return std::nullopt;
        }
        const std::optional<std::string> refusal = check(*line);
        if (!refusal) {
            return line;
        }
        PrintTip(*refusal);
    }
}

bool InteractivePlay::IsQuit(const std::string& line)
{
    // Also accepts the full-width "ｑ" that Chinese input methods produce. The conversion is for
    // this comparison alone; the caller's line stays as typed.
    const std::string half = ToHalfWidth(line);
    return half == "q" || half == "Q";
}

// For whole lines. Prompts go straight to the stream in ReadInput, because the cursor has to stay
// behind them.
void InteractivePlay::Print(const std::string& text)
{
    writer.WriteLine(text);
}

void InteractivePlay::PrintTip(const std::string& text)
{
    Print(writer.ReaderText("<color=#FFD700>! " + text + "</color>"));
}

// Gives the numbers in order, an empty list if there are none, or nullopt if anything else is on
// the line. "3，2" gives 3 and 2, while "3x" is refused as a whole.
std::optional<std::vector<int>> InteractivePlay::ParseNumbers(const std::string& line)
{
    const std::string half = ToHalfWidth(line);
    const auto separator = [](char c) { return c == ' ' || c == ',' || c == '\t'; };
    std::vector<int> numbers;
    size_t at = 0;
    while (at < half.size()) {
        if (separator(half[at])) {
            ++at;
            continue;
        }
        int number = 0;
        const auto [end, error] = std::from_chars(half.data() + at, half.data() + half.size(), number);
        // A number must run up to a separator or the end, so "3-2" is refused and not read as 3
        // and -2. from_chars also reports an error for a leading plus sign and for values too
        // large for int.
        if (error != std::errc() || (end != half.data() + half.size() && !separator(*end))) {
            return std::nullopt;
        }
        numbers.push_back(number);
        // Continues at the separator or the end. A successful parse has consumed at least one
        // character, so the loop moves forward each time.
        at = static_cast<size_t>(end - half.data());
    }
    return numbers;
}
