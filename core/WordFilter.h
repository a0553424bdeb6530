#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kiln::CoreModule {

// Masks listed words in a text. The words are kept in a character tree (a trie) of 16-bit
// code units; masking returns the text's code units with every matched word replaced, unit
// for unit, by a replacement character, so the result always has the length of the input
// (a character outside the basic plane is two units and masks as two). At each position the
// shortest listed word wins, and matching restarts after a masked word. Units are compared
// exactly: letter case matters and nothing is normalised. Every filter also knows the word
// "<size=". Not safe for a writer and readers at the same time.
class WordFilter {
public:
    class TreeItem;

    // The children of a node (or the first characters of a filter) by character, in the
    // order they were added. Small sets are searched directly, larger ones through a hash.
    class ItemMap {
    public:
        using Entry = std::pair<char16_t, std::unique_ptr<TreeItem>>;

        ItemMap();
        ~ItemMap();
        ItemMap(ItemMap&&) noexcept;
        ItemMap& operator=(ItemMap&&) noexcept;

        // The node for `c`, or null.
        TreeItem* Find(char16_t c) const;
        // Stores `item` for `c` (which has no node yet) and returns it.
        TreeItem& Add(char16_t c, std::unique_ptr<TreeItem> item);
        // The entries in the order they were added.
        const std::vector<Entry>& Entries() const { return entries; }
        // Removes and returns every entry.
        std::vector<Entry> TakeAll();

    private:
        static constexpr size_t kLinearLimit = 8;

        std::vector<Entry> entries;
        std::unordered_map<char16_t, TreeItem*> index;  // built once entries pass kLinearLimit
    };

    // One node of the trie: a character at a fixed depth of its words (0 for a first
    // character), its possible successors, and whether a word ends here.
    class TreeItem {
    public:
        // The node of word[0] with the rest of `word` below it.
        explicit TreeItem(std::u16string_view word);
        // The node of word[index] at depth `index`, with the rest of `word` below it; a word
        // ends here when `index` is its last position.
        TreeItem(std::u16string_view word, std::int32_t index);
        ~TreeItem();
        TreeItem(const TreeItem&) = delete;
        TreeItem& operator=(const TreeItem&) = delete;

        // Adds the part of `word` from `index` below this node: marks this node as an end
        // when `index` is past the word, otherwise follows or creates the path.
        void TryAddChild(std::u16string_view word, std::int32_t index);
        // Walks down with content[pos], content[pos + 1], ...; the length of the first (so the
        // shortest) word that ends on the way, or 0 when the path breaks or the text ends.
        std::int32_t HitChild(std::u16string_view content, std::int32_t pos) const;
        // The dump of this node and everything below it, each line starting with `indent`.
        std::string ToFormatString(std::string_view indent) const;

        std::int32_t Depth() const { return depth; }
        bool IsEnd() const { return isEnd; }
        const ItemMap& Childs() const { return childs; }

    private:
        // A single node without children.
        TreeItem(std::int32_t nodeDepth, bool end);
        // Builds the path for word[index + 1 ...] below this node.
        void BuildPath(std::u16string_view word, std::int32_t index);

        ItemMap childs;
        const std::int32_t depth;
        bool isEnd = false;
    };

    // A filter that knows only the word "<size=".
    WordFilter();

    // ---- Words.
    // Adds one word (UTF-8); an empty word is ignored, a repeated word changes nothing.
    void AddWord(std::string_view word);
    // Adds one word given as 16-bit code units.
    void AddWord(std::u16string_view word);
    // Adds the words of a list text: one word a line (lines end with CR LF, LF or CR), white
    // space around each removed, empty lines and a leading byte-order mark skipped.
    void AddWords(std::string_view listText);

    // ---- Masking.
    // The code units of `content` (UTF-8) with every matched word replaced by `replaceChar`.
    std::vector<std::int16_t> FilterToUnicode(std::string_view content, char16_t replaceChar) const;
    // The same for a text given as 16-bit code units.
    std::vector<std::int16_t> FilterToUnicode(std::u16string_view content, char16_t replaceChar) const;
    // The length of the word that matches at `pos` (the shortest one), or 0.
    std::int32_t TestHit(std::u16string_view content, std::int32_t pos) const;

    // A text dump of the trie, one block per first character.
    std::string ToString() const;

private:
    ItemMap items;  // the first characters of all words
};

}  // namespace kiln::CoreModule
