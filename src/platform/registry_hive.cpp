/*
 * Keeps a Wine registry file as its original text cut into a header and blocks, one block per key
 * line, and edits it by replacing only the blocks it changes, so Text() reproduces every untouched
 * byte. Parse checks the signature line and builds a tree of nodes indexed by folded path; a key
 * listed more than once gets several blocks on one node. A block's value lines are scanned into
 * items only when first needed. A change replaces a block's text with an owned copy stamped with
 * the current time, and a new block is inserted into order_ where the writer's path order puts it.
 */
#include "platform/registry_hive.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/registry_escape.h"
#include "platform/registry_value_text.h"

namespace nox {
namespace {

constexpr std::string_view kSignature = "WINE REGISTRY Version 2";
constexpr std::size_t npos = std::string_view::npos;

std::size_t SkipBlanks(std::string_view t, std::size_t i) {
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  return i;
}

// CR and LF count as blank, so an empty line with either ending is blank.
bool IsBlankLine(std::string_view line) {
  return std::all_of(line.begin(), line.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

// Folded paths sort component by component: the separator ranks below every
// character, so a key comes before its subkeys and they before its next
// sibling, the order in which the hive writer lists keys.
bool PathLess(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;
    // Example: "a\b" against "a b": at index 1 the separator wins, so a's subkey sorts before the
    // sibling "a b", although as bytes a space (32) is below a backslash (92).
    if (a[i] == '\\') return true;
    if (b[i] == '\\') return false;
    return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
  }
  // When one path is a prefix of the other, the shorter one, the parent, comes first.
  return a.size() < b.size();
}

std::string_view LastComponent(std::string_view fold) {
  std::size_t slash = fold.rfind('\\');
  // A path without a separator is its own last component.
  return slash == npos ? fold : fold.substr(slash + 1);
}

// The time of a change: seconds since 1970 for the key line, and the same
// moment in 100-nanosecond units since 1601 for its #time line.
struct ChangeTime {
  std::string seconds;
  std::string filetime;
};

ChangeTime Now() {
  auto since1970 = std::chrono::system_clock::now().time_since_epoch();
  // Example: 1.5 s after 1970 is 15000000 ticks, so seconds is "1"; the filetime adds the constant
  // that moves the count to 1601 and prints it in hex without a prefix.
  auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since1970).count() / 100;
  char buf[32];
  ChangeTime time;
  std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(ticks / 10000000));
  time.seconds = buf;
  std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(ticks) + 116444736000000000ULL);
  time.filetime = buf;
  return time;
}

std::u16string WithoutEmptyComponents(std::u16string_view path) {
  std::u16string out;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find(u'\\', start);
    if (slash == npos) slash = path.size();
    if (slash > start) {
      if (!out.empty()) out += u'\\';
      out += path.substr(start, slash - start);
    }
    start = slash + 1;
  }
  return out;
}

// This cheap test lets well-formed paths skip the copy that WithoutEmptyComponents makes.
bool HasEmptyComponent(std::u16string_view path) {
  return !path.empty() && (path.front() == u'\\' || path.back() == u'\\' ||
                           path.find(u"\\\\") != std::u16string_view::npos);
}

[[noreturn]] void Refuse(std::string_view fileName, std::size_t line, std::string_view what) {
  // Every parse error throws HiveError, naming the file and the 1-based line.
  throw HiveError(std::string(fileName) + ": line " + std::to_string(line) + ": " + std::string(what));
}

}  // namespace

Hive::Hive(std::string header) : text_(std::move(header)), headerLength_(text_.size()) {
  // Node 0 is the root: NodeFor starts from it when no prefix of a path is known, and NewBlock's
  // walk up the parents stops at it.
  nodes_.push_back(Node{});
  index_.emplace(nodes_[0].fold, 0);
}

Hive Hive::Parse(std::string text, std::string_view fileName) {
  Hive hive(std::move(text));
  hive.ParseBlocks(fileName);
  return hive;
}

void Hive::ParseBlocks(std::string_view fileName) {
  std::string_view t = text_;
  std::size_t firstEnd = t.find('\n');
  std::string_view first = t.substr(0, firstEnd);
  if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
  if (firstEnd == npos || first != kSignature) {
    Refuse(fileName, 1, "not a registry file (\"" + std::string(kSignature) + "\" expected)");
  }
  // headerLength_ starts at the whole text, so a file with no key line keeps everything as header;
  // the first key line shortens it.
  headerLength_ = t.size();
  std::size_t pos = firstEnd + 1;
  std::size_t lineNo = 2;
  std::size_t blankStart = npos;  // blank lines before a key line belong to its block
  std::int64_t current = -1;
  while (pos < t.size()) {
    std::size_t lineStart = pos;
    std::size_t nl = t.find('\n', pos);
    // Every line, the last included, must end in a newline; a file without one is refused.
    if (nl == npos) Refuse(fileName, lineNo, "the line has no end (the file is cut short)");
    std::size_t i = SkipBlanks(t, pos);
    char c = t[i];
    if (IsBlankLine(t.substr(i, nl - i))) {
      if (blankStart == npos) blankStart = lineStart;
    } else if (c == '[') {
      // Blank lines before a key line open its block rather than close the previous one, so a
      // block keeps its leading spacing wherever it is written.
      std::size_t start = blankStart != npos ? blankStart : lineStart;
      if (current >= 0) {
        blocks_[static_cast<std::size_t>(current)].end = start;
      } else {
        headerLength_ = start;
      }
      std::size_t close = FindClosing(t, i + 1, ']');
      if (close == npos) Refuse(fileName, lineNo, "the key name is not closed");
      // After the closing bracket only blanks, the digits of a timestamp, more blanks and an
      // optional CR may follow.
      std::size_t j = SkipBlanks(t, close + 1);
      while (j < nl && t[j] >= '0' && t[j] <= '9') ++j;
      j = SkipBlanks(t, j);
      if (j < nl && t[j] == '\r') ++j;
      if (j != nl) Refuse(fileName, lineNo, "unexpected text after the key name");
      Block block;
      // A key listed twice maps to the same node, which then lists both blocks in file order.
      block.node = NodeFor(DecodeEscaped(t.substr(i + 1, close - i - 1)));
      block.begin = start;
      // pathEnd and body are offsets from the block's start: pathEnd is the closing bracket, body
      // the line after the key line.
      block.pathEnd = close - start;
      block.body = nl + 1 - start;
      current = static_cast<std::int64_t>(blocks_.size());
      nodes_[block.node].blocks.push_back(static_cast<std::uint32_t>(current));
      order_.push_back(static_cast<std::uint32_t>(current));
      blocks_.push_back(std::move(block));
      blankStart = npos;
    } else if (c == '@' || c == '"') {
      if (current < 0) Refuse(fileName, lineNo, "a value before the first key");
      ValueLine value;
      // A value may span several lines; ScanValueLine reports how many and where the value ends,
      // and errors are reported at its last line.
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
  // The last block runs to the end of the text.
  if (current >= 0) blocks_[static_cast<std::size_t>(current)].end = t.size();
}

std::string Hive::Text() const {
  std::size_t size = headerLength_;
  // The header, then the blocks in order_: parsed blocks in file order, new ones at their path
  // position, deleted ones already removed.
  for (std::uint32_t b : order_) size += BlockText(blocks_[b]).size();
  std::string out;
  out.reserve(size);
  out.append(text_, 0, headerLength_);
  for (std::uint32_t b : order_) out += BlockText(blocks_[b]);
  return out;
}

std::string_view Hive::BlockText(const Block& block) const {
  // Created and rewritten blocks use their owned text; the others are slices of the original text,
  // for which begin and end apply.
  if (block.owned) return block.own;
  return std::string_view(text_).substr(block.begin, block.end - block.begin);
}

std::optional<std::uint32_t> Hive::Find(std::string_view key) const {
  auto it = index_.find(FoldedAnsiName(key));
  if (it == index_.end()) return std::nullopt;
  return it->second;
}

std::uint32_t Hive::NodeFor(std::u16string_view rawPath) {
  std::u16string normalised;
  // Empty components are dropped before folding, so a path with a doubled separator names the same
  // node as the one without it.
  if (HasEmptyComponent(rawPath)) {
    normalised = WithoutEmptyComponents(rawPath);
    rawPath = normalised;
  }
  std::string fold = FoldedName(rawPath);
  if (auto it = index_.find(fold); it != index_.end()) return it->second;

  // The components end at the separators, found alike in both spellings.
  std::vector<std::size_t> foldEnds, nameEnds;
  for (std::size_t i = 0; i < fold.size(); ++i) {
    if (fold[i] == '\\') foldEnds.push_back(i);
  }
  for (std::size_t i = 0; i < rawPath.size(); ++i) {
    if (rawPath[i] == u'\\') nameEnds.push_back(i);
  }
  foldEnds.push_back(fold.size());
  nameEnds.push_back(rawPath.size());

  std::uint32_t parent = 0;
  std::size_t next = 0;
  // Example: fold "a\b\c" with only "a" indexed gives foldEnds 1, 3, 5; k=2 tries "a\b", k=1 finds
  // "a", so next is 1 and "a\b" then "a\b\c" are added. The whole path is not tried again, since
  // it has already missed.
  for (std::size_t k = foldEnds.size() - 1; k > 0; --k) {
    auto it = index_.find(std::string_view(fold).substr(0, foldEnds[k - 1]));
    if (it != index_.end()) {
      parent = it->second;
      next = k;
      break;
    }
  }
  for (std::size_t k = next; k < foldEnds.size(); ++k) {
    std::size_t nameStart = k == 0 ? 0 : nameEnds[k - 1] + 1;
    parent = AddChild(parent, fold.substr(0, foldEnds[k]),
                      std::u16string(rawPath.substr(nameStart, nameEnds[k] - nameStart)));
  }
  return parent;
}

std::uint32_t Hive::AddChild(std::uint32_t parent, std::string fold, std::u16string name) {
  auto id = static_cast<std::uint32_t>(nodes_.size());
  Node& node = nodes_.emplace_back();
  node.fold = std::move(fold);
  node.name = std::move(name);
  node.parent = parent;
  index_.emplace(node.fold, id);
  std::vector<std::uint32_t>& siblings = nodes_[parent].children;
  std::string_view component = LastComponent(node.fold);
  auto after = [&](std::uint32_t sibling) { return component < LastComponent(nodes_[sibling].fold); };
  // Children stay sorted by their folded last component; keys that arrive in order are simply
  // appended, and SubKeys returns them in this order.
  if (siblings.empty() || !after(siblings.back())) {
    siblings.push_back(id);
  } else {
    siblings.insert(std::find_if(siblings.begin(), siblings.end(), after), id);
  }
  return id;
}

std::uint32_t Hive::NewBlock(std::uint32_t node) {
  std::vector<std::u16string_view> names;
  // The path is rebuilt from the name kept on each node, so a new block spells the key as it was
  // first seen.
  for (std::uint32_t n = node; n != 0; n = nodes_[n].parent) names.push_back(nodes_[n].name);
  std::u16string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!path.empty()) path += u'\\';
    path += *it;
  }
  ChangeTime now = Now();
  Block block;
  block.node = node;
  block.owned = true;
  // A new block is a blank line, the key line stamped with the seconds, and a #time line.
  block.own = "\n[";
  AppendEscaped(block.own, path, '[', ']');
  block.pathEnd = block.own.size();
  block.own += "] " + now.seconds + "\n";
  block.body = block.own.size();
  block.own += "#time=" + now.filetime + "\n";

  auto id = static_cast<std::uint32_t>(blocks_.size());
  blocks_.push_back(std::move(block));
  nodes_[node].blocks.push_back(id);
  std::string_view fold = nodes_[node].fold;
  // The block goes before the first block whose key sorts after this one, which puts it after the
  // key's other blocks and before the blocks of its subkeys.
  auto later = std::find_if(order_.begin(), order_.end(),
                            [&](std::uint32_t b) { return PathLess(fold, nodes_[blocks_[b].node].fold); });
  order_.insert(later, id);
  return id;
}

std::vector<Hive::Item>& Hive::Items(std::uint32_t id) {
  Block& block = blocks_[id];
  // Items are cached until Rewrite clears them. Each line becomes one item: a value (possibly
  // several lines long) with its folded name, a #time line, or any other line, so that Rewrite can
  // copy all of them back unchanged.
  if (block.parsed) return block.items;
  std::string_view t = BlockText(block);
  std::size_t pos = block.body;
  while (pos < t.size()) {
    Item item;
    item.begin = pos;
    std::size_t nl = t.find('\n', pos);
    item.end = nl == npos ? t.size() : nl + 1;
    std::size_t i = SkipBlanks(t, pos);
    ValueLine value;
    if (i < t.size() && (t[i] == '@' || t[i] == '"') && ScanValueLine(t, pos, value) == nullptr) {
      item.kind = Item::Kind::Value;
      item.end = value.end;
      item.fold = FoldedName(ValueName(t, value));
    } else if (t.substr(i, 6) == "#time=") {
      item.kind = Item::Kind::Time;
    }
    pos = item.end;
    block.items.push_back(std::move(item));
  }
  block.parsed = true;
  return block.items;
}

std::optional<Hive::Location> Hive::FindValue(std::uint32_t node, std::string_view fold) {
  const std::vector<std::uint32_t>& blocks = nodes_[node].blocks;
  // A name listed twice means its last entry, as when the file was loaded.
  for (auto b = blocks.rbegin(); b != blocks.rend(); ++b) {
    const std::vector<Item>& items = Items(*b);
    for (std::size_t k = items.size(); k-- > 0;) {
      if (items[k].kind == Item::Kind::Value && items[k].fold == fold) return Location{*b, k};
    }
  }
  return std::nullopt;
}

void Hive::Rewrite(std::uint32_t id, std::size_t at, std::size_t removed, std::string_view inserted) {
  const std::vector<Item>& items = Items(id);
  Block& block = blocks_[id];
  std::string_view t = BlockText(block);
  ChangeTime now = Now();
  // The key line's ending, CRLF or LF, is reused for the rebuilt key line; each #time line keeps
  // its own.
  std::string_view lineEnd = t.substr(0, block.body).ends_with("\r\n") ? "\r\n" : "\n";

  std::string out;
  out.reserve(t.size() + inserted.size() + 32);
  // Copies up to and including the closing bracket; the old timestamp after it is replaced by the
  // current seconds.
  out.append(t.substr(0, block.pathEnd + 1));
  out += ' ';
  out += now.seconds;
  out += lineEnd;
  std::size_t body = out.size();
  for (std::size_t k = 0; k < items.size(); ++k) {
    // Items in [at, at + removed) are replaced by inserted, which must be whole lines; all other
    // items are copied, and #time lines get the current filetime.
    if (k == at) out += inserted;
    if (k >= at && k < at + removed) continue;
    const Item& item = items[k];
    if (item.kind == Item::Kind::Time) {
      std::string_view line = t.substr(item.begin, item.end - item.begin);
      out += "#time=";
      out += now.filetime;
      out += line.ends_with("\r\n") ? "\r\n" : "\n";
    } else {
      out += t.substr(item.begin, item.end - item.begin);
    }
  }
  // An at past the last item appends, as SetValue does when the new name sorts after every other.
  if (at >= items.size()) out += inserted;

  block.own = std::move(out);
  block.owned = true;
  block.body = body;
  // The owned text has new offsets, so the items are scanned again on next use.
  block.parsed = false;
  block.items.clear();
}

bool Hive::HasKey(std::string_view key) const { return Find(key).has_value(); }

void Hive::CreateKey(std::string_view key) {
  if (Find(key)) return;
  NewBlock(NodeFor(Utf16FromAnsiText(key)));
}

std::optional<RegValue> Hive::GetValue(std::string_view key, std::string_view name) {
  std::optional<std::uint32_t> node = Find(key);
  if (!node) return std::nullopt;
  std::optional<Location> at = FindValue(*node, FoldedAnsiName(name));
  if (!at) return std::nullopt;
  std::string_view t = BlockText(blocks_[at->block]);
  ValueLine line;
  // This item already passed ScanValueLine in Items, so the result is not checked again.
  ScanValueLine(t, blocks_[at->block].items[at->item].begin, line);
  return ValueData(t, line);
}

bool Hive::SetValue(std::string_view key, std::string_view name, const RegValue& value) {
  std::optional<std::uint32_t> node = Find(key);
  if (!node) return false;
  std::string fold = FoldedAnsiName(name);
  if (std::optional<Location> at = FindValue(*node, fold)) {
    // The name keeps the spelling it has in the file.
    std::string_view t = BlockText(blocks_[at->block]);
    ValueLine line;
    std::size_t begin = blocks_[at->block].items[at->item].begin;
    ScanValueLine(t, begin, line);
    // The existing name token is kept as it is, and the new data is formatted after it;
    // FormatValueData is given the name's length.
    std::string text(t.substr(begin, line.nameEnd - begin));
    text += FormatValueData(value, line.nameEnd - line.nameBegin);
    Rewrite(at->block, at->item, 1, text);
    return true;
  }
  // A key known only as the parent of listed keys has no block yet, so one is made; new values go
  // into the key's last block.
  if (nodes_[*node].blocks.empty()) NewBlock(*node);
  std::uint32_t block = nodes_[*node].blocks.back();
  const std::vector<Item>& items = Items(block);
  // A new value goes among the others in name order, else after the key's
  // own #-lines.
  std::size_t at = 0;
  // Example: for items #time, a, c and a new b, #time moves at to 1, a to 2, and c stops the loop,
  // so b goes between a and c. A blank line stops at from moving past the lines that follow it.
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (items[k].kind == Item::Kind::Value) {
      if (fold < items[k].fold) break;
      at = k + 1;
    } else if (at == k && !IsBlankLine(BlockText(blocks_[block]).substr(items[k].begin, items[k].end - items[k].begin))) {
      at = k + 1;
    }
  }
  std::string text = ValueNameToken(name);
  text += FormatValueData(value, text.size());
  Rewrite(block, at, 0, text);
  return true;
}

bool Hive::DeleteValue(std::string_view key, std::string_view name) {
  std::optional<std::uint32_t> node = Find(key);
  if (!node) return false;
  std::string fold = FoldedAnsiName(name);
  bool deleted = false;
  // Every entry with the name is removed, one rewrite each; otherwise an earlier duplicate would
  // reappear as the value.
  while (std::optional<Location> at = FindValue(*node, fold)) {
    Rewrite(at->block, at->item, 1, {});
    deleted = true;
  }
  return deleted;
}

bool Hive::DeleteKey(std::string_view key) {
  std::optional<std::uint32_t> found = Find(key);
  // The root cannot be deleted.
  if (!found || *found == 0) return false;
  std::uint32_t parent = nodes_[*found].parent;
  std::vector<std::uint32_t> pending{*found};
  while (!pending.empty()) {
    Node& node = nodes_[pending.back()];
    pending.pop_back();
    pending.insert(pending.end(), node.children.begin(), node.children.end());
    for (std::uint32_t b : node.blocks) {
      // Blocks of the key and of all its subkeys are reset and marked dead rather than erased, so
      // block ids stay valid; order_ then drops the dead ones.
      blocks_[b] = Block{};
      blocks_[b].alive = false;
    }
    index_.erase(node.fold);
    node.alive = false;
    node.children.clear();
    node.blocks.clear();
  }
  std::erase(nodes_[parent].children, *found);
  std::erase_if(order_, [&](std::uint32_t b) { return !blocks_[b].alive; });
  // A key that only its subkeys listed would vanish with them; it stays.
  if (parent != 0 && nodes_[parent].children.empty() && nodes_[parent].blocks.empty()) NewBlock(parent);
  return true;
}

std::vector<std::string> Hive::SubKeys(std::string_view key) const {
  std::vector<std::string> names;
  if (std::optional<std::uint32_t> node = Find(key)) {
    // Names come in the children's sorted order, in the spelling first seen.
    for (std::uint32_t child : nodes_[*node].children) names.push_back(AnsiFromUtf16(nodes_[child].name));
  }
  return names;
}

std::vector<std::string> Hive::ValueNames(std::string_view key) {
  std::vector<std::string> names;
  std::optional<std::uint32_t> node = Find(key);
  if (!node) return names;
  std::vector<std::string_view> seen;
  // Blocks are read in file order; a name listed twice is returned once, at its first position,
  // spelled as it is there.
  for (std::uint32_t b : nodes_[*node].blocks) {
    std::string_view t = BlockText(blocks_[b]);
    for (const Item& item : Items(b)) {
      if (item.kind != Item::Kind::Value) continue;
      if (std::find(seen.begin(), seen.end(), item.fold) != seen.end()) continue;
      seen.push_back(item.fold);
      ValueLine line;
      ScanValueLine(t, item.begin, line);
      names.push_back(AnsiFromUtf16(ValueName(t, line)));
    }
  }
  return names;
}

}  // namespace nox
