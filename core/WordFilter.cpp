/*
 * Builds a character tree from listed words and walks it over a text to replace each match. The
 * UTF-8 overloads convert through Utf16 and hand over to the 16-bit ones, so positions and lengths
 * count code units. AddWords cuts a list into lines for AddWord, which follows the nodes already
 * there and hangs the rest of the word below the last shared one. FilterToUnicode moves along the
 * text and calls TestHit wherever the last match has ended; TestHit checks the first unit and
 * leaves the others to HitChild.
 */
#include "core/WordFilter.h"

#include <unicode/uchar.h>

#include "core/Utf16.h"

namespace kiln::CoreModule {

namespace {

constexpr std::u16string_view kSizeTag = u"<size=";
constexpr char16_t kByteOrderMark = 0xFEFF;

bool IsLineEnd(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

bool IsWhiteSpace(char16_t c)
{
    // A single unit is enough: no Unicode white space lies outside the basic plane, and half of a
    // surrogate pair is not white space.
    return u_isUWhiteSpace(c) != 0;
}

// `line` without the white space around it.
std::u16string_view Trim(std::u16string_view line)
{
    size_t start = 0;
    size_t end = line.size();
    while (start < end && IsWhiteSpace(line[start])) {
        ++start;
    }
    while (end > start && IsWhiteSpace(line[end - 1])) {
        --end;
    }
    // The result points into the caller's text, so that text must outlive it. A line of only white
    // space gives an empty view.
    return line.substr(start, end - start);
}

std::int32_t Length(std::u16string_view text)
{
    return static_cast<std::int32_t>(text.size());
}

}  // namespace

// ---- ItemMap

WordFilter::ItemMap::ItemMap() = default;
// Defined here because deleting the entries needs the complete TreeItem, which the header only
// declares before ItemMap.
WordFilter::ItemMap::~ItemMap() = default;
WordFilter::ItemMap::ItemMap(ItemMap&&) noexcept = default;
WordFilter::ItemMap& WordFilter::ItemMap::operator=(ItemMap&&) noexcept = default;

WordFilter::TreeItem* WordFilter::ItemMap::Find(char16_t c) const
{
    // A non-empty index holds every entry, so a miss in it is final and the list needs no search.
    if (!index.empty()) {
        const auto found = index.find(c);
        return found == index.end() ? nullptr : found->second;
    }
    for (const Entry& entry : entries) {
        if (entry.first == c) {
            return entry.second.get();
        }
    }
    return nullptr;
}

WordFilter::TreeItem& WordFilter::ItemMap::Add(char16_t c, std::unique_ptr<TreeItem> item)
{
    // There is no check for a duplicate. AddWord and TryAddChild call Find first, and BuildPath
    // adds only to nodes it has just made.
    TreeItem& added = *item;
    entries.emplace_back(c, std::move(item));
    if (!index.empty()) {
        index.emplace(c, &added);
    } else if (entries.size() > kLinearLimit) {
        // The ninth entry brings all nine into the index; from the tenth on, the branch above adds
        // just the new one. The stored pointers survive growth of the vector because the nodes
        // live on the heap.
        for (const Entry& entry : entries) {
            index.emplace(entry.first, entry.second.get());
        }
    }
    return added;
}

std::vector<WordFilter::ItemMap::Entry> WordFilter::ItemMap::TakeAll()
{
    // The index points at nodes that now pass to the caller, so it must not outlast them here.
    index.clear();
    return std::exchange(entries, {});
}

// ---- TreeItem

WordFilter::TreeItem::TreeItem(std::u16string_view word) : TreeItem(word, 0) {}

WordFilter::TreeItem::TreeItem(std::u16string_view word, std::int32_t index) : depth(index)
{
    // For "abc" at index 0 the last position is 2, so BuildPath adds the nodes for 'b' and 'c' and
    // only 'c' becomes an end.
    if (index < Length(word) - 1) {
        BuildPath(word, index);
    } else {
        isEnd = true;
    }
}

// Makes no children, which lets BuildPath grow the chain in a loop instead of by nested
// constructors.
WordFilter::TreeItem::TreeItem(std::int32_t nodeDepth, bool end) : depth(nodeDepth), isEnd(end) {}

WordFilter::TreeItem::~TreeItem()
{
    // Take the subtree apart level by level, so a long word cannot exhaust the stack.
    std::vector<std::unique_ptr<TreeItem>> pending;
    for (ItemMap::Entry& entry : childs.TakeAll()) {
        pending.push_back(std::move(entry.second));
    }
    while (!pending.empty()) {
        std::unique_ptr<TreeItem> node = std::move(pending.back());
        pending.pop_back();
        // The node gives up its children before it is deleted, so its own destructor finds nothing
        // to do and calls never nest along a word.
        for (ItemMap::Entry& entry : node->childs.TakeAll()) {
            pending.push_back(std::move(entry.second));
        }
    }
}

void WordFilter::TreeItem::BuildPath(std::u16string_view word, std::int32_t index)
{
    TreeItem* node = this;
    const std::int32_t last = Length(word) - 1;
    for (std::int32_t i = index + 1; i <= last; ++i) {
        node = &node->childs.Add(word[static_cast<size_t>(i)],
                                 std::unique_ptr<TreeItem>(new TreeItem(i, i == last)));
    }
}

void WordFilter::TreeItem::TryAddChild(std::u16string_view word, std::int32_t index)
{
    TreeItem* node = this;
    for (std::int32_t i = index;; ++i) {
        if (i >= Length(word)) {
            // The whole word lies on existing nodes. Adding "ab" after "abc" only marks 'b' as an
            // end; adding it again changes nothing.
            node->isEnd = true;
            return;
        }
        const char16_t c = word[static_cast<size_t>(i)];
        TreeItem* child = node->childs.Find(c);
        if (child == nullptr) {
            // The new node takes word[i] and builds the remainder itself. With "abc" present,
            // "abd" shares 'a' and 'b' and branches here at i = 2.
            node->childs.Add(c, std::make_unique<TreeItem>(word, i));
            return;
        }
        node = child;
    }
}

std::int32_t WordFilter::TreeItem::HitChild(std::u16string_view content, std::int32_t pos) const
{
    const TreeItem* node = this;
    for (std::int32_t i = pos; i < Length(content); ++i) {
        node = node->childs.Find(content[static_cast<size_t>(i)]);
        if (node == nullptr) {
            return 0;
        }
        if (node->isEnd) {
            // Depth counts from 0, so the '=' of "<size=" at depth 5 gives a length of 6. Stopping
            // at the first end means a longer word that begins with a listed one is never reached.
            return node->depth + 1;
        }
    }
    return 0;
}

std::string WordFilter::TreeItem::ToFormatString(std::string_view indent) const
{
    // Depth-first with an explicit stack: each node prints its flag line, then every child
    // as "<indent><char>= {", the child's own dump, an empty line and "<indent>}".
    struct Frame {
        const TreeItem* node;
        size_t nextChild;
        std::u16string indent;
    };
    std::u16string out;
    std::vector<Frame> stack;
    const auto enter = [&](const TreeItem* node, std::u16string nodeIndent) {
        out += nodeIndent;
        out += node->isEnd ? u"isEnd = True\n" : u"isEnd = False\n";
        stack.push_back(Frame{node, 0, std::move(nodeIndent)});
    };
    enter(this, Utf16::FromUtf8(indent));
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const auto& entries = frame.node->childs.Entries();
        if (frame.nextChild < entries.size()) {
            const ItemMap::Entry& child = entries[frame.nextChild++];
            out += frame.indent;
            out += child.first;
            out += u"= {\n";
            // Entering the child grows the stack and can invalidate `frame`, so the loop starts
            // again and fetches it anew.
            enter(child.second.get(), frame.indent + u'\t');
            continue;
        }
        stack.pop_back();
        if (!stack.empty()) {
            out += u'\n';
            out += stack.back().indent;
            out += u"}\n";
        }
    }
    return Utf16::ToUtf8(out);
}

// ---- WordFilter

WordFilter::WordFilter()
{
    AddWord(kSizeTag);
}

void WordFilter::AddWord(std::string_view word)
{
    AddWord(std::u16string_view(Utf16::FromUtf8(word)));
}

void WordFilter::AddWord(std::u16string_view word)
{
    if (word.empty()) {
        return;
    }
    if (TreeItem* first = items.Find(word[0])) {
        first->TryAddChild(word, 1);
        return;
    }
    items.Add(word[0], std::make_unique<TreeItem>(word, 0));
}

void WordFilter::AddWords(std::string_view listText)
{
    const std::u16string text = Utf16::FromUtf8(listText);
    std::u16string_view rest(text);
    // The mark does not count as white space, so Trim would leave it on the first word.
    if (!rest.empty() && rest.front() == kByteOrderMark) {
        rest.remove_prefix(1);
    }
    while (!rest.empty()) {
        size_t end = 0;
        while (end < rest.size() && !IsLineEnd(rest[end])) {
            ++end;
        }
        AddWord(Trim(rest.substr(0, end)));
        // CR LF is one line end; a lone CR or LF is one as well.
        if (end < rest.size() && rest[end] == u'\r' && end + 1 < rest.size() && rest[end + 1] == u'\n') {
            // Steps onto the LF so that the removal below drops both units: "ab\r\ncd" leaves
            // "cd".
            ++end;
        }
        // The last line may have no line end, and a view must not be shortened by more than its
        // size.
        rest.remove_prefix(end < rest.size() ? end + 1 : end);
    }
}

std::vector<std::int16_t> WordFilter::FilterToUnicode(std::string_view content, char16_t replaceChar) const
{
    return FilterToUnicode(std::u16string_view(Utf16::FromUtf8(content)), replaceChar);
}

std::vector<std::int16_t> WordFilter::FilterToUnicode(std::u16string_view content, char16_t replaceChar) const
{
    std::vector<std::int16_t> result(content.size());
    // The 16 bits stay the same but read as signed, so units from 0x8000 up come out negative:
    // U+FFFD is -3.
    const auto replacement = static_cast<std::int16_t>(replaceChar);
    std::int32_t position = 0;
    while (position < Length(content)) {
        const std::int32_t hit = TestHit(content, position);
        if (hit == 0) {
            result[static_cast<size_t>(position)] =
                static_cast<std::int16_t>(content[static_cast<size_t>(position)]);
            ++position;
            continue;
        }
        for (std::int32_t i = 0; i < hit; ++i) {
            result[static_cast<size_t>(position + i)] = replacement;
        }
        // Masked units are not tested again. With the word "ab" and '*', "xabcab" becomes
        // "x**c**".
        position += hit;
    }
    return result;
}

std::int32_t WordFilter::TestHit(std::u16string_view content, std::int32_t pos) const
{
    if (pos < 0 || pos >= Length(content)) {
        return 0;
    }
    const TreeItem* first = items.Find(content[static_cast<size_t>(pos)]);
    if (first == nullptr) {
        return 0;
    }
    // HitChild looks only at nodes below this one, so a word of one unit has to be caught here.
    if (first->IsEnd()) {
        return 1;
    }
    // At the last position HitChild finds no next character and gives 0.
    return first->HitChild(content, pos + 1);
}

std::string WordFilter::ToString() const
{
    std::string out;
    for (const ItemMap::Entry& entry : items.Entries()) {
        out += Utf16::ToUtf8(std::u16string_view(&entry.first, 1));
        out += '=';
        out += entry.second->ToFormatString("\t");
        out += '\n';
    }
    return out;
}

}  // namespace kiln::CoreModule
