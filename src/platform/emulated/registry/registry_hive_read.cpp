/*
 * Parses a hive's text into blocks and a key tree without decoding any value. ParseBlocks checks
 * the signature line, then walks the text line by line. Each key line starts a block that also
 * takes the blank lines before it and ends where the next block begins. Value lines are only
 * checked by ScanValueLine, and any other line must be a comment or blank. Key paths are split by
 * SplitPlainPath, or by FindClosing, DecodeEscaped and SplitPath when escapes or non-ASCII bytes
 * appear; NextNodeInOrder, NodeFor and AddChildren then map them to nodes. Errors throw HiveError
 * with a line number.
 */
#include "platform/emulated/registry/registry_hive.h"

#include <cstring>

#include "platform/emulated/registry/registry_escape.h"
#include "platform/emulated/registry/registry_value_text.h"

namespace nox {
namespace {

constexpr std::string_view kSignature = "WINE REGISTRY Version 2";
constexpr std::size_t npos = std::string_view::npos;

bool IsAncestorPath(std::string_view ancestor, std::string_view path) {
  // The root's empty path is an ancestor of every path. Otherwise a separator must follow the
  // prefix, so AB is not an ancestor of ABC but is one of AB\C.
  if (ancestor.empty()) return true;
  return path.size() > ancestor.size() && path.starts_with(ancestor) && path[ancestor.size()] == '\\';
}

// Splits the key path of the key line whose '[' is at t[open - 1], when it
// is the plain kind that nearly every key is: ASCII, no escape but the
// doubled separator, no empty component. Returns the position of the
// closing ']', or npos for any other path, which takes the slow road.
std::size_t SplitPlainPath(std::string_view t, std::size_t open, std::size_t lineEnd, std::string& fold,
                           std::vector<std::size_t>& foldEnds, std::vector<std::string_view>& rawNames) {
  // Only the first ']' before the line's end counts. An escaped ']' makes the path fail the plain
  // test below, because the backslash before it is not doubled.
  const void* found = std::memchr(t.data() + open, ']', lineEnd - open);
  if (found == nullptr) return npos;
  std::size_t close = static_cast<std::size_t>(static_cast<const char*>(found) - t.data());
  // The path's length is an upper bound for fold; fold is shrunk at the end because each doubled
  // separator becomes one backslash.
  fold.resize(close - open);
  if (close == open) return close;  // the root
  const char* p = t.data() + open;
  const char* end = t.data() + close;
  char* out = fold.data();
  char* o = out;
  for (;;) {
    const void* slash = std::memchr(p, '\\', static_cast<std::size_t>(end - p));
    const char* stop = slash == nullptr ? end : static_cast<const char*>(slash);
    if (stop == p) return npos;  // an empty component
    for (const char* q = p; q < stop; ++q) {
      auto c = static_cast<unsigned char>(*q);
      if (c == 0 || c >= 0x80) return npos;
      *o++ = static_cast<char>(static_cast<unsigned>(c - 'a') < 26u ? c - 32 : c);
    }
    // For example, Software, two backslashes, Wine gives fold SOFTWARE\WINE with one backslash,
    // foldEnds 8 and 13, and raw names Software and Wine viewing the text.
    rawNames.emplace_back(p, static_cast<std::size_t>(stop - p));
    foldEnds.push_back(static_cast<std::size_t>(o - out));
    if (stop == end) break;
    if (stop + 1 == end || stop[1] != '\\') return npos;  // an escape other than the separator
    *o++ = '\\';
    p = stop + 2;
  }
  fold.resize(static_cast<std::size_t>(o - out));
  return close;
}

[[noreturn]] void Refuse(std::string_view fileName, std::size_t line, std::string_view what) {
  throw HiveError(std::string(fileName) + ": line " + std::to_string(line) + ": " + std::string(what));
}

}  // namespace

Hive Hive::Parse(std::string text, std::string_view fileName) {
  // The whole text first counts as header, so a file with no key lines is all header; ParseBlocks
  // shortens the header at the first key.
  Hive hive(std::move(text));
  hive.ParseBlocks(fileName);
  return hive;
}

void Hive::ParseBlocks(std::string_view fileName) {
  std::string_view t = *text_;
  std::size_t firstEnd = t.find('\n');
  std::string_view first = t.substr(0, firstEnd);
  if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
  // A trailing '\r' is dropped so that CRLF files pass. A file with no newline at all is refused
  // even if it holds the signature.
  if (firstEnd == npos || first != kSignature) {
    Refuse(fileName, 1, "not a registry file (\"" + std::string(kSignature) + "\" expected)");
  }
  std::size_t keys = t.size() / 80 + 1;  // what Wine's hives hold per key, about
  blocks_.reserve(keys);
  order_.reserve(keys);
  nodes_.reserve(keys + keys / 4);
  index_.Reserve(keys + keys / 4);

  headerLength_ = t.size();
  std::size_t pos = firstEnd + 1;
  std::size_t lineNo = 2;
  std::size_t blankStart = npos;  // blank lines before a key line belong to its block
  std::uint32_t last = 0;         // the key that sorts last so far
  PathParts parts;
  while (pos < t.size()) {
    std::size_t lineStart = pos;
    std::size_t nl = t.find('\n', pos);
    // Every line, the last included, must end with '\n'.
    if (nl == npos) Refuse(fileName, lineNo, "the line has no end (the file is cut short)");
    std::size_t i = SkipBlanks(t, pos);
    char c = t[i];
    // Blank lines are not assigned yet: they go to the next key line's block, or stay with the
    // current block if a value or comment follows.
    if (IsBlankLine(t.substr(i, nl - i))) {
      if (blankStart == npos) blankStart = lineStart;
    } else if (c == '[') {
      // The previous block, or the header for the first key, ends where this block's leading blank
      // lines begin.
      std::size_t start = blankStart != npos ? blankStart : lineStart;
      if (blocks_.empty()) {
        headerLength_ = start;
      } else {
        blocks_.back().end = start;
      }
      parts.fold.clear();
      parts.foldEnds.clear();
      parts.rawNames.clear();
      std::size_t close = SplitPlainPath(t, i + 1, nl, parts.fold, parts.foldEnds, parts.rawNames);
      if (close == npos) {
        close = FindClosing(t, i + 1, ']');
        if (close == npos) Refuse(fileName, lineNo, "the key name is not closed");
        // DecodeEscaped turns the doubled separator into one backslash, which SplitPath then
        // splits on.
        SplitPath(DecodeEscaped(t.substr(i + 1, close - i - 1)), parts);
      }
      // After ']', only blanks, an optional decimal time, more blanks and an optional '\r' may
      // follow.
      std::size_t j = SkipBlanks(t, close + 1);
      while (j < nl && t[j] >= '0' && t[j] <= '9') ++j;
      j = SkipBlanks(t, j);
      if (j < nl && t[j] == '\r') ++j;
      if (j != nl) Refuse(fileName, lineNo, "unexpected text after the key name");

      std::uint32_t node = NextNodeInOrder(parts, last);
      // last keeps the key that folds greatest so far.
      if (FoldPathLess(Fold(last), Fold(node))) last = node;

      Block block;
      block.node = node;
      block.begin = start;
      // Offsets are relative to the block's start, as in rewritten blocks, so they mean the same
      // in either kind of BlockText.
      block.pathEnd = static_cast<std::uint32_t>(close - start);
      block.body = static_cast<std::uint32_t>(nl + 1 - start);
      auto id = static_cast<std::uint32_t>(blocks_.size());
      blocks_.push_back(block);
      order_.push_back(id);
      LinkBlock(node, id);
      blankStart = npos;
    } else if (c == '@' || c == '"') {
      if (blocks_.empty()) Refuse(fileName, lineNo, "a value before the first key");
      ValueLine value;
      // A value may span several lines. An error is reported on the last line scanned, and lineNo
      // and pos jump past all of them.
      if (const char* error = ScanValueLine(t, lineStart, value)) {
        Refuse(fileName, lineNo + static_cast<std::size_t>(value.lines) - 1, error);
      }
      lineNo += static_cast<std::size_t>(value.lines);
      pos = value.end;
      blankStart = npos;
      continue;
    } else if (c == '#' || c == ';') {
      blankStart = npos;
    } else {
      Refuse(fileName, lineNo, "unrecognised line");
    }
    pos = nl + 1;
    ++lineNo;
  }
  if (!blocks_.empty()) blocks_.back().end = t.size();
}

void Hive::SplitPath(std::u16string_view path, PathParts& parts) {
  parts.fold.clear();
  parts.foldEnds.clear();
  parts.rawNames.clear();
  std::size_t start = 0;
  // Looping while start <= size handles the last component. Empty components, from leading,
  // trailing or doubled backslashes, are skipped.
  while (start <= path.size()) {
    std::size_t slash = path.find(u'\\', start);
    if (slash == npos) slash = path.size();
    if (slash > start) {
      std::u16string_view name = path.substr(start, slash - start);
      if (!parts.foldEnds.empty()) parts.fold += '\\';
      parts.fold += FoldedName(name);
      parts.foldEnds.push_back(parts.fold.size());
      std::string raw;
      // Raw names are stored escaped with [ and ] as delimiters, the form key lines use. They go
      // in names_ because they have no bytes in text_.
      AppendEscaped(raw, name, '[', ']');
      parts.rawNames.push_back(names_->Store(raw));
    }
    start = slash + 1;
  }
}

std::uint32_t Hive::NodeFor(const PathParts& parts) {
  // The root's empty path is always found here, so the loop below never sees an empty foldEnds.
  if (std::uint32_t found = index_.Find(parts.fold); found != kNone) return found;
  std::string_view fold = parts.fold;
  // Tries the longest proper prefix first. k is the number of leading components that exist, and
  // AddChildren adds the rest below the parent found. For example, with A present, A\B\C finds A
  // at k 1 and adds A\B and A\B\C.
  for (std::size_t k = parts.foldEnds.size() - 1; k > 0; --k) {
    std::uint32_t parent = index_.Find(fold.substr(0, parts.foldEnds[k - 1]));
    if (parent != kNone) return AddChildren(parent, parts, k);
  }
  return AddChildren(0, parts, 0);
}

// In a file whose keys come in order (as the hive writer lists them) a key
// that sorts after every key so far is new, and so are its parents below the
// nearest one they share with the last key: no lookup is needed.
std::uint32_t Hive::NextNodeInOrder(const PathParts& parts, std::uint32_t last) {
  // A path that does not sort after every key seen so far may already exist, so it is looked up.
  if (!FoldPathLess(Fold(last), parts.fold)) return NodeFor(parts);
  std::uint32_t shared = last;
  while (shared != 0 && !IsAncestorPath(Fold(shared), parts.fold)) shared = nodes_[shared].parent;
  std::size_t first = 0;
  if (shared != 0) {
    while (parts.foldEnds[first] != Fold(shared).size()) ++first;
    ++first;
  }
  return AddChildren(shared, parts, first);
}

std::uint32_t Hive::AddChildren(std::uint32_t parent, const PathParts& parts, std::size_t first) {
  for (std::size_t k = first; k < parts.foldEnds.size(); ++k) {
    // Each new folded path is copied into names_ before indexing, so the index views arena text.
    // The id returned is the node's number, equal to its slot in nodes_.
    std::uint32_t id = index_.Add(names_->Store(std::string_view(parts.fold).substr(0, parts.foldEnds[k])));
    Node& node = nodes_.emplace_back();
    node.rawName = parts.rawNames[k];
    // nameAt skips the separator: for A\D it is 2.
    node.nameAt = k == 0 ? 0 : static_cast<std::uint32_t>(parts.foldEnds[k - 1] + 1);
    node.parent = parent;
    LinkChild(parent, id);
    parent = id;
  }
  return parent;
}

void Hive::LinkChild(std::uint32_t parent, std::uint32_t child) {
  Node& owner = nodes_[parent];
  std::string_view name = NameFold(child);
  // Appending is enough when the new name folds after the current last child.
  if (owner.lastChild == kNone || NameFold(owner.lastChild) < name) {
    // The usual case: keys come in the order the hive writer sorted them.
    if (owner.lastChild == kNone) {
      owner.firstChild = child;
    } else {
      nodes_[owner.lastChild].nextSibling = child;
    }
    owner.lastChild = child;
    return;
  }
  std::uint32_t* link = &owner.firstChild;
  while (!(name < NameFold(*link))) link = &nodes_[*link].nextSibling;  // stops at the last one at most
  nodes_[child].nextSibling = *link;
  *link = child;
}

void Hive::LinkBlock(std::uint32_t node, std::uint32_t block) {
  Node& owner = nodes_[node];
  // The blocks of a key listed more than once are chained in file order.
  if (owner.lastBlock == kNone) {
    owner.firstBlock = block;
  } else {
    blocks_[owner.lastBlock].nextOfNode = block;
  }
  owner.lastBlock = block;
}

}  // namespace nox
