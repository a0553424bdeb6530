/*
 * Finds a picture's width and height from its first bytes, without decoding the image.
 * ReadFileSize loads the head of a file and passes it to ReadSize, which takes the SVG reader for
 * a name ending in .svg and otherwise tries PNG, then JPEG. The readers hand the numbers they find
 * to Sides for a final range check. A head that ends before the size is found gives an absent
 * result.
 */
#include "engine/services/PictureHeader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

namespace engine {

namespace {

// The caller makes sure that at + count lies within the bytes; a count above 4 would lose the high
// ones. Bytes 00 00 01 40 give 320.
uint32_t BigEndian(std::span<const uint8_t> bytes, std::size_t at, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    }
    return value;
}

// A size as a picture can have it: 1 or more each way (a side past the int range is no size).
std::optional<std::pair<int, int>> Sides(double width, double height)
{
    // Written as a negated test so that NaN is refused too. The upper bound keeps the rounded
    // value within int.
    if (!(width >= 1.0 && height >= 1.0 && width < 2147483647.0 && height < 2147483647.0)) {
        return std::nullopt;
    }
    return std::make_pair(static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
}

// The value of attribute `name` in an element's text ("name="value"" or with single quotes).
std::optional<std::string_view> Attribute(std::string_view element, std::string_view name)
{
    // A match inside a longer name is passed over: a search for width skips stroke-width, where a
    // '-' comes before it.
    for (std::size_t at = element.find(name); at != std::string_view::npos; at = element.find(name, at + 1)) {
        // A whole attribute name: after white space, followed by '='.
        if (at == 0 || (element[at - 1] != ' ' && element[at - 1] != '\t' && element[at - 1] != '\n' &&
                        element[at - 1] != '\r')) {
            continue;
        }
        std::size_t equals = at + name.size();
        while (equals < element.size() && (element[equals] == ' ' || element[equals] == '\t')) {
            ++equals;
        }
        if (equals + 1 >= element.size() || element[equals] != '=') {
            continue;
        }
        std::size_t quote = equals + 1;
        while (quote < element.size() && (element[quote] == ' ' || element[quote] == '\t')) {
            ++quote;
        }
        if (quote >= element.size() || (element[quote] != '"' && element[quote] != '\'')) {
            continue;
        }
        // The value ends at the same kind of quote that opened it, so the other kind may occur
        // inside.
        const std::size_t end = element.find(element[quote], quote + 1);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        return element.substr(quote + 1, end - quote - 1);
    }
    return std::nullopt;
}

// A length in pixels: a number with no unit, "px", or a unit of print (a percentage is none).
std::optional<double> Length(std::string_view text)
{
    // strtod needs a terminated string, which a view does not promise.
    const std::string value(text);
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    if (end == value.c_str() || !std::isfinite(number)) {
        return std::nullopt;
    }
    // Points into value. The unit must follow the number directly: "12 px" leaves " px" and is
    // refused.
    const std::string_view unit(end);
    if (unit.empty() || unit == "px") {
        return number;
    }
    // Print units assume 96 pixels to the inch, so 12pt gives 16 and 2.54cm gives 96.
    if (unit == "pt") {
        return number * 4.0 / 3.0;
    }
    if (unit == "pc") {
        return number * 16.0;
    }
    if (unit == "in") {
        return number * 96.0;
    }
    if (unit == "cm") {
        return number * 96.0 / 2.54;
    }
    if (unit == "mm") {
        return number * 96.0 / 25.4;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::pair<int, int>> PictureHeader::ReadSize(std::span<const uint8_t> head,
                                                           const std::string& file)
{
    // The match is case-sensitive; PNG and JPEG are told by their bytes, not by the name.
    const bool svg = file.size() >= 4 && file.compare(file.size() - 4, 4, ".svg") == 0;
    if (svg) {
        return SvgSize(head);
    }
    if (auto png = PngSize(head)) {
        return png;
    }
    return JpegSize(head);
}

std::optional<std::pair<int, int>> PictureHeader::ReadFileSize(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<uint8_t> head(kHeadBytes);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    // A short file leaves unused zeros at the end; cutting them off lets the readers' bounds
    // checks see the real length.
    head.resize(static_cast<std::size_t>(in.gcount()));
    return ReadSize(head, path);
}

std::optional<std::pair<int, int>> PictureHeader::PngSize(std::span<const uint8_t> head)
{
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 24 bytes cover the signature (8), the chunk length (4), the type IHDR (4), and the width and
    // height (4 each).
    if (head.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), head.begin()) ||
        head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R') {
        return std::nullopt;
    }
    return Sides(BigEndian(head, 16, 4), BigEndian(head, 20, 4));
}

std::optional<std::pair<int, int>> PictureHeader::JpegSize(std::span<const uint8_t> head)
{
    if (head.size() < 4 || head[0] != 0xFF || head[1] != 0xD8) {
        return std::nullopt;
    }
    std::size_t at = 2;
    while (at + 4 <= head.size()) {
        if (head[at] != 0xFF) {
            return std::nullopt;
        }
        const uint8_t marker = head[at + 1];
        if (marker == 0xFF) {
            ++at;  // fill byte
            continue;
        }
        const uint32_t length = BigEndian(head, at + 2, 2);
        // The frame headers (SOF0 to SOF15 less DHT, JPG and DAC) carry the size.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Marker 2, length 2, precision 1, height 2 and width 2 bytes make 9. Height comes
            // first: FF C0 00 11 08 01 E0 02 80 is 640 wide and 480 high.
            if (at + 9 > head.size()) {
                return std::nullopt;
            }
            return Sides(BigEndian(head, at + 7, 2), BigEndian(head, at + 5, 2));
        }
        if (length < 2) {
            return std::nullopt;
        }
        // The length counts its own two bytes but not the marker's, so a length of 16 moves on by
        // 18.
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<std::pair<int, int>> PictureHeader::SvgSize(std::span<const uint8_t> head)
{
    const std::string_view text(reinterpret_cast<const char*>(head.data()), head.size());
    std::size_t open = text.find("<svg");
    while (open != std::string_view::npos && open + 4 < text.size() && text[open + 4] != ' ' &&
           text[open + 4] != '\n' && text[open + 4] != '\t' && text[open + 4] != '\r' &&
           text[open + 4] != '>') {
        open = text.find("<svg", open + 4);
    }
    if (open == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t close = text.find('>', open);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    // Keeps the white space after the tag name, which Attribute needs in front of the first
    // attribute.
    const std::string_view element = text.substr(open + 4, close - open - 4);
    const std::optional<std::string_view> width = Attribute(element, "width");
    const std::optional<std::string_view> height = Attribute(element, "height");
    if (width && height) {
        const std::optional<double> w = Length(*width);
        const std::optional<double> h = Length(*height);
        // A pair not readable as lengths, such as 100%, falls through to the view box; a readable
        // one is final, even when Sides refuses it.
        if (w && h) {
            return Sides(*w, *h);
        }
    }
    // Without a size of its own the view box gives it ("min-x min-y width height").
    if (const std::optional<std::string_view> box = Attribute(element, "viewBox")) {
        std::string values(*box);
        // strtod skips white space but not commas; with them replaced, "0,0,24,24" reads as four
        // numbers and gives 24 by 24.
        for (char& c : values) {
            c = c == ',' ? ' ' : c;
        }
        double numbers[4] = {0, 0, 0, 0};
        const char* at = values.c_str();
        for (double& number : numbers) {
            char* end = nullptr;
            number = std::strtod(at, &end);
            if (end == at) {
                return std::nullopt;
            }
            at = end;
        }
        return Sides(numbers[2], numbers[3]);
    }
    return std::nullopt;
}

}  // namespace engine
