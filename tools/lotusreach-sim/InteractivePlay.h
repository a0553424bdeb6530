#pragma once

#include <cstdio>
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
// simulator's own steps and the game's rules; this class only reads lines and prints. "q" at
// any prompt, or the end of the input, ends the program.
class InteractivePlay {
public:
    InteractivePlay(LifeSimulator& simulator, MessageWriter& writer, std::istream& in, std::FILE* out);

    // Plays lives until the player quits; the exit status.
    int Run();

    // Talents the creation screen offers at once.
    static constexpr int kTalentSlots = 10;

private:
    using TalentRow = LifeSimulator::TalentRow;

    // ---- The screens; each returns false when the player quits ----

    bool CreateRole();
    bool AllocatePoints();
    bool LiveLife();
    bool ShowGameOver();

    // ---- Creation steps ----

    // Reads the names and the sex; false on quit.
    bool ReadIdentity(std::optional<std::string>& surname, std::optional<std::string>& name, int& sex);
    // Lists the offer and reads the picks into `selection`; false on quit.
    bool ReadTalents(const std::vector<TalentRow>& offer, std::vector<TalentRow>& selection);

    // ---- Life steps ----

    // Lists the open options in text order and clicks the one read; false on quit.
    bool ChooseOption(const std::vector<int>& openOptions);
    // The text of each open option's link as the player read it, in text order.
    std::vector<std::string> OptionTexts(const std::vector<int>& openOptions) const;
    // Prints age, realm and life span.
    void PrintStatus();

    // ---- Terminal ----

    // Shows `prompt` and reads one line, trimmed; absent at the end of the input or on "q".
    std::optional<std::string> ReadLine(const std::string& prompt);
    void Print(const std::string& text);
    // A refusal, as the tip of the screen would show it.
    void PrintTip(const std::string& text);
    // Whole numbers of a line separated by spaces or commas; absent when something else is there.
    static std::optional<std::vector<int>> ParseNumbers(const std::string& line);

    LifeSimulator& simulator;
    MessageWriter& writer;
    std::istream& in;
    std::FILE* out;
    // The realm shown in the last status line.
    int shownRealm = -1;
};
