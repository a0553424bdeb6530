// libFuzzer harness: any sequence of typed bytes and editing keys leaves an input field with
// well-formed UTF-8 text without control characters, within its character limit, and its caret
// on a character of that text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/driver/SceneDriver.h"
#include "engine/scene/GameObject.h"
#include "engine/text/Utf8.h"
#include "engine/ui/InputField.h"

namespace {

// Driver and field are made on the first call and kept for all later inputs, with the driver first
// so that it exists before the object is created.
engine::InputField& Field()
{
    static engine::SceneDriver driver;
    static engine::InputField* field = [] {
        engine::InputField* made = engine::GameObject::Create("Field")->AddComponent<engine::InputField>();
        made->ActivateInputField();
        return made;
    }();
    return *field;
}

void Check(const engine::InputField& field)
{
    const std::string& text = field.GetText();
    bool bad = engine::Utf8::Sanitize(text) != text;
    for (char c : text) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and would
        // pass for control characters.
        bad = bad || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    }
    const std::size_t length = engine::Utf8::Length(text);
    bad = bad ||
          (field.GetCharacterLimit() > 0 && length > static_cast<std::size_t>(field.GetCharacterLimit()));
    // A caret equal to the length is allowed: it stands after the last character.
    bad = bad || field.GetCaretPosition() > length;
    if (bad) {
        // The trap crashes the process, which libFuzzer reports together with the input.
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    engine::InputField& field = Field();
    // The field still carries the state of the previous input, so limit and text are cleared
    // before the new limit, 0 to 11, is set. A limit of 0 means none.
    field.SetCharacterLimit(0);
    field.SetTextWithoutNotify("");
    field.SetCharacterLimit(data[0] % 12);
    std::size_t at = 1;
    while (at < size) {
        const uint8_t op = data[at++];
        if (op < 0x80) {
            // The low four bits give the length: 0x13 takes the next 3 bytes as typed text, or
            // fewer if the input ends sooner.
            const std::size_t length = std::min<std::size_t>(op % 16, size - at);
            field.OnTextInput(std::string_view(reinterpret_cast<const char*>(data + at), length));
            at += length;
        } else if (op < 0xF0) {
            field.OnKeyDown(static_cast<engine::KeyCode>(op % 7));
        } else {
            // The position, 0 to 7, may lie past the end of the text; Check then expects the caret
            // within it.
            field.SetCaretPosition(op % 8);
        }
        Check(field);
    }
    return 0;
}
