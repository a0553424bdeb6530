#pragma once

#include <string>
#include <vector>

#include "engine/text/RichTextChar.h"

namespace engine {

// Rich text after parsing: its visible units in order and the IDs of its links (one entry per
// opened link; RichTextChar::link indexes it).
struct RichTextDocument {
    std::vector<RichTextChar> chars;
    std::vector<std::string> links;
};

}  // namespace engine
