#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/registry.h"

namespace nox {

// One hive file in Wine's registry text format, kept as the text it was
// read from: each key block ("[Path\\To\\Key] time", its #-lines, its
// values) stays the bytes it was until a change touches it, and only the
// touched value line and the key's time lines are written anew. Values are
// decoded only when asked for.
//
// Key paths given to a Hive are code page 1252 text, components separated
// by one backslash, with no empty component; "" is the hive's root. Names
// compare without regard to case.
class Hive {
 public:
  // A hive with no keys; header is its text before the first key.
  explicit Hive(std::string header);
  // Throws HiveError "<fileName>: line <n>: <what is wrong>".
  static Hive Parse(std::string text, std::string_view fileName);

  Hive(Hive&&) = default;
  Hive& operator=(Hive&&) = default;
  // The index refers into the node storage: a copy would refer into another.
  Hive(const Hive&) = delete;
  Hive& operator=(const Hive&) = delete;

  std::string Text() const;

  bool HasKey(std::string_view key) const;
  // Creates the key and its missing parents.
  void CreateKey(std::string_view key);
  std::optional<RegValue> GetValue(std::string_view key, std::string_view name);
  // False when the key does not exist.
  bool SetValue(std::string_view key, std::string_view name, const RegValue& value);
  // False when the key or the value does not exist.
  bool DeleteValue(std::string_view key, std::string_view name);
  // Deletes a key below the root with all its subkeys; false when missing.
  bool DeleteKey(std::string_view key);
  std::vector<std::string> SubKeys(std::string_view key) const;
  std::vector<std::string> ValueNames(std::string_view key);

 private:
  struct Node {
    std::string fold;      // the folded path from the root
    std::u16string name;   // the last component, as the file spells it
    std::uint32_t parent = 0;
    bool alive = true;
    std::vector<std::uint32_t> children;  // in name order
    std::vector<std::uint32_t> blocks;    // none while only its subkeys list it
  };
  // A line of a key block after its key line; a value with its
  // continuation lines is one item.
  struct Item {
    enum class Kind { Value, Time, Other };
    Kind kind = Kind::Other;
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string fold;  // of a value's name
  };
  // The text of one key: blank lines before it, the key line, its lines.
  struct Block {
    std::uint32_t node = 0;
    bool alive = true;
    bool owned = false;  // rewritten: its text is `own`, not a part of text_
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string own;
    std::size_t pathEnd = 0;  // the ']' of the key line, within the block
    std::size_t body = 0;     // where the lines after the key line start
    bool parsed = false;
    std::vector<Item> items;
  };
  struct Location {
    std::uint32_t block;
    std::size_t item;
  };
  struct FoldHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  std::optional<std::uint32_t> Find(std::string_view key) const;
  std::uint32_t NodeFor(std::u16string_view path);
  std::uint32_t AddChild(std::uint32_t parent, std::string fold, std::u16string name);
  std::uint32_t NewBlock(std::uint32_t node);
  std::string_view BlockText(const Block& block) const;
  std::vector<Item>& Items(std::uint32_t block);
  std::optional<Location> FindValue(std::uint32_t node, std::string_view fold);
  void Rewrite(std::uint32_t block, std::size_t at, std::size_t removed, std::string_view inserted);
  void ParseBlocks(std::string_view fileName);

  std::string text_;            // the file as read; unchanged blocks point into it
  std::size_t headerLength_ = 0;
  std::deque<Node> nodes_;      // node 0 is the root
  std::vector<Block> blocks_;
  std::vector<std::uint32_t> order_;  // blocks in file order
  std::unordered_map<std::string_view, std::uint32_t, FoldHash, std::equal_to<>> index_;
};

}  // namespace nox
