#pragma once

#include <cstdint>
#include <memory>

#include "role/ChatMsg.h"

// Where the messages of a life go: the main screen's log list in the window, a printer or a
// recorder in the simulator and the tests. The life being played holds at most one sink and does not
// own it.
class ChatMsgSink {
public:
    virtual ~ChatMsgSink() = default;

    // A new life starts: the log is replaced by an empty one.
    virtual void ClearMessages() = 0;
    // Appends one message at the end of the log and brings it into view when the reader is at
    // the end (a reader who scrolled back stays where they are).
    virtual void AddMessage(std::shared_ptr<const ChatMsg> msg) = 0;
    // The player chose the option of group `optionGroup` in the newest message that offers it:
    // a log that shows its messages marks the choice there. Nothing by default.
    virtual void OnOptionChosen(int32_t optionGroup) { (void)optionGroup; }
};
