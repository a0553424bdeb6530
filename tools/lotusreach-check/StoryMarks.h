#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace config::export_::excel {
class EventTmpl;
}

// What the built event table says about the story of a life, read from the conditions and
// statements alone: the farewell signs of the end (they set 临终) and the breakthrough that takes
// a farewell back (it clears 临终 again); a realm's firsts (they test 境龄, the years since the
// realm was reached, against a cap); the stages of the arcs (a variable "NAME阶" the stage events
// test and set, 0 not begun, kArcEnded over; and the rank of the sect career); and the callbacks (an event
// that tests a flag of 往事 recalls the event that recorded it). The checker proves the marks are consistent;
// the simulator counts the lives in which the story contradicts them.
class StoryMarks {
public:
    using EventTmpl = config::export_::excel::EventTmpl;

    // One arc an event belongs to: the stages it may be shown in, and the stage it sets. The
    // sect career is an arc too, its stage the rank in the sect (宗门身份, 0 none … 5 head), which
    // may jump (a guest elder joins at 4) and so is not declared in steps.
    struct ArcStep {
        std::string arc;
        std::set<int> allowed;
        std::optional<int> sets;
        bool declared = true;  // a stage variable "NAME阶" declared in steps
    };

    static constexpr const char* kDying = "临终";
    static constexpr const char* kRealmYears = "境龄";
    static constexpr const char* kFlags = "往事";
    static constexpr const char* kStageSuffix = "阶";
    static constexpr const char* kSectRank = "宗门身份";
    static constexpr const char* kSectArc = "宗门";
    // The stage of an arc that is over: no stage event is shown after it.
    static constexpr int kArcEnded = 9;
    // A realm's first is told within this many years of reaching the realm.
    static constexpr int kFirstYears = 10;

    // Whether `evt` says farewell: it sets 临终 to 1.
    static bool SaysFarewell(const EventTmpl& evt);
    // Whether `evt` takes a farewell back: it shows a text and clears 临终.
    static bool TakesFarewellBack(const EventTmpl& evt);
    // The years since the realm was reached within which `evt` may be shown (境龄<=N), absent
    // when it tests no such cap.
    static std::optional<int> FirstYears(const EventTmpl& evt);
    // The arcs `evt` is a stage of.
    static std::vector<ArcStep> Arcs(const EventTmpl& evt);
    // The flags of 往事 `evt` tests as present (往事>F): the events it recalls.
    static std::vector<std::string> Recalled(const EventTmpl& evt);
    // The flags `evt` records in 往事, and those it removes again.
    static std::vector<std::string> Recorded(const EventTmpl& evt);
    static std::vector<std::string> Rearmed(const EventTmpl& evt);
    // Whether a statement of `evt` gives `variable` a value ("NAME=...").
    static bool Assigns(const EventTmpl& evt, const std::string& variable);
    // The phrase a "最后一次" of `text` tells the last time of (the two characters after it), or
    // empty when the text tells no last time.
    static std::string LastTime(const std::string& text);

    // The values in [low, high] an integer variable may have where the condition text (comparisons
    // joined by "&&") holds; all of them when it does not test the variable.
    static std::set<int> AllowedValues(const std::string& varCdt, const std::string& variable, int low,
                                       int high);
    // The integer values the statements of `changeVar` give `variable` (empty when none sets it).
    static std::set<int> AssignedValues(const std::string& changeVar, const std::string& variable);
};
