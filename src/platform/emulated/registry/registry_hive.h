#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/emulated/files/fold_index.h"
#include "platform/emulated/registry/emulated_registry.h"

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
  // Names refer into the text and the arena it owns: a copy would refer
  // into another's.
  Hive(const Hive&) = delete;
  Hive& operator=(const Hive&) = delete;

  std::string Text() const;
  // The text before the first key.
  std::string_view Header() const { return std::string_view(*text_).substr(0, headerLength_); }
  // The same text in pieces, without copying it together.
  std::vector<std::string_view> Pieces() const;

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
  static constexpr std::uint32_t kNone = FoldIndex::kMissing;

  // A key; its number is that of its folded path in index_.
  struct Node {
    std::string_view rawName;  // the last component as key text spells it
    std::uint32_t nameAt = 0;  // where the last component starts in the folded path
    std::uint32_t parent = 0;
    std::uint32_t firstBlock = kNone;  // none while only its subkeys list it
    std::uint32_t lastBlock = kNone;
    // Subkeys in name order: the first and last, and each one's next.
    std::uint32_t firstChild = kNone;
    std::uint32_t lastChild = kNone;
    std::uint32_t nextSibling = kNone;
  };
  // The text of one key: blank lines before it, the key line, its lines.
  struct Block {
    std::uint32_t node = 0;
    std::uint32_t nextOfNode = kNone;  // a key listed twice has two blocks
    std::size_t begin = 0;             // in the file's text, unless rewritten
    std::size_t end = 0;
    std::uint32_t pathEnd = 0;  // the ']' of the key line, within the block
    std::uint32_t body = 0;     // where the lines after the key line start
    bool alive = true;
    bool rewritten = false;  // its text is in rewritten_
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
  struct Location {
    std::uint32_t block;
    std::size_t item;
  };
  // A key path split into components: folded as a whole, and each one as
  // key text spells it.
  struct PathParts {
    std::string fold;
    std::vector<std::size_t> foldEnds;
    std::vector<std::string_view> rawNames;
  };

  std::uint32_t Find(std::string_view key) const;
  std::string_view Fold(std::uint32_t node) const { return index_.Key(node); }
  std::string_view NameFold(std::uint32_t node) const { return Fold(node).substr(nodes_[node].nameAt); }
  void SplitPath(std::u16string_view path, PathParts& parts);
  std::uint32_t NodeFor(const PathParts& parts);
  std::uint32_t NextNodeInOrder(const PathParts& parts, std::uint32_t last);
  std::uint32_t AddChildren(std::uint32_t parent, const PathParts& parts, std::size_t first);
  void LinkChild(std::uint32_t parent, std::uint32_t child);
  void UnlinkChild(std::uint32_t parent, std::uint32_t child);
  std::uint32_t NewBlock(std::uint32_t node);
  void LinkBlock(std::uint32_t node, std::uint32_t block);
  std::string_view BlockText(std::uint32_t block) const;
  const std::vector<Item>& Items(std::uint32_t block);
  std::optional<Location> FindValue(std::uint32_t node, std::string_view fold);
  void Rewrite(std::uint32_t block, std::size_t at, std::size_t removed, std::string_view inserted);
  void ParseBlocks(std::string_view fileName);

  // The file as read: unchanged blocks and the names of keys point into it,
  // so it never moves.
  std::unique_ptr<const std::string> text_;
  std::size_t headerLength_ = 0;
  std::unique_ptr<TextArena> names_;  // folded paths, and key names not in the text
  std::vector<Node> nodes_;           // node 0 is the root
  std::vector<Block> blocks_;
  std::vector<std::uint32_t> order_;  // blocks in file order
  FoldIndex index_;
  std::unordered_map<std::uint32_t, std::string> rewritten_;
  std::unordered_map<std::uint32_t, std::vector<Item>> items_;  // of the blocks read so far
};

}  // namespace nox
