#pragma once

#include <cstdio>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "tools/lotusreach-sim/LifeSimulator.h"
#include "tools/lotusreach-sim/MessageWriter.h"

// The life simulator played by a person in a terminal, screen by screen: role creation (names,
// sex, a freshly drawn talent offer bought with merits), attribute allocation, the life itself
// (one line of input per next-year press, numbered choices when an event's options are open)
// and the game-over summary with the offer to play again. Every step runs through the
// simulator's own steps and the game's rules; this class only reads lines and prints. A field
// the rules refuse is asked again, alone, after the refusal. "q" at any prompt ends the program
// (during a life only once the player confirms it); so do Ctrl-C and the end of the input. The
// store is written at every change, so ending never loses what the game kept.
class InteractivePlay {
public:
    InteractivePlay(LifeSimulator& simulator, MessageWriter& writer, std::istream& in, std::FILE* out);

    // Plays lives until the player quits; the exit status.
    int Run();

    // Talents the creation screen offers at once.
    static constexpr int kTalentSlots = 10;
    // Past lives shown on request at the end of a life.
    static constexpr size_t kHistoryShown = 10;

    // Whole numbers of a line separated by spaces, commas, "，" or "、" (full-width digits and
    // signs read as ASCII ones); absent when something else is there.
    static std::optional<std::vector<int>> ParseNumbers(const std::string& line);

private:
    using TalentRow = LifeSimulator::TalentRow;
    // A refusal of an entered line, or absent when the line is taken.
    using LineCheck = std::function<std::optional<std::string>(const std::string&)>;

    // ---- The screens; each returns false when the player quits ----

    bool CreateRole();
    bool AllocatePoints();
    bool LiveLife();
    bool ShowGameOver();

    // ---- Creation steps ----

    // Reads the names and the sex, each until the rules take it, then draws the names left
    // empty and shows them; false on quit.
    bool ReadIdentity(std::string& surname, std::string& name, int& sex);
    // Lists the offer and reads picks until the whole selection can be bought; false on quit.
    bool ReadTalents(const std::vector<TalentRow>& offer, std::vector<TalentRow>& selection);
    // The refusal of a line of talent picks, filling `selection` with the picks.
    static std::optional<std::string> PickTalents(const std::string& line,
                                                  const std::vector<TalentRow>& offer,
                                                  std::vector<TalentRow>& selection);

    // ---- Allocation steps ----

    // Places what one line asks ("3 2") and says what was capped or refused.
    void PlaceLine(const std::vector<int>& numbers);
    // The display name of an attribute kind (the text table's "AttrName_<kind>" when present).
    static std::string AttributeName(int kind);

    // ---- Life steps ----

    // Asks for the number of one of the open options (numbered in the event text) and clicks
    // it; false on quit.
    bool ChooseOption(const std::vector<int>& openOptions);
    // Asks whether "q" really ends the life in progress; true when it does.
    bool ConfirmQuit();
    // Prints age, realm and life span.
    void PrintStatus();
    // Prints the totals and the last ten lives, newest first.
    void PrintHistory();

    // ---- Terminal ----

    // Shows `prompt` and reads one line, trimmed; absent at the end of the input or after Ctrl-C.
    std::optional<std::string> ReadInput(const std::string& prompt);
    // ReadInput, and absent on "q" too.
    std::optional<std::string> ReadLine(const std::string& prompt);
    // Reads lines until `check` takes one, showing each refusal; absent on quit.
    std::optional<std::string> ReadChecked(const std::string& prompt, const LineCheck& check);
    // "q" (or its full-width form).
    static bool IsQuit(const std::string& line);
    void Print(const std::string& text);
    // A refusal, as the tip of the screen would show it.
    void PrintTip(const std::string& text);

    LifeSimulator& simulator;
    MessageWriter& writer;
    std::istream& in;
    std::FILE* out;
    // The realm shown in the last status line.
    int shownRealm = -1;
    // Set when the input had a line no player types (longer than kMaxLineBytes): the play ends
    // with status 1.
    bool inputFailed = false;
    static constexpr std::size_t kMaxLineBytes = 4096;
};
