/*
 * Carries out a Hive's queries and edits on top of the nodes and blocks that ParseBlocks builds.
 * Each lookup folds the key path and finds its node through index_. A node's values live in its
 * blocks, whose lines Items splits on first use and caches. Every change goes through Rewrite or
 * NewBlock, which put the block's whole new text in rewritten_ and restamp its key line and #time
 * lines, while untouched blocks stay views into text_. Pieces and Text emit the header and then
 * the blocks in order_, so edits appear in place.
 */
#include "platform/emulated/registry/registry_hive.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/emulated/registry/registry_escape.h"
#include "platform/emulated/registry/registry_value_text.h"

namespace nox {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// The time of a change: seconds since 1970 for the key line, and the same
// moment in 100-nanosecond units since 1601 for its #time line.
struct ChangeTime {
  std::string seconds;
  std::string filetime;
};

ChangeTime Now() {
  auto since1970 = std::chrono::system_clock::now().time_since_epoch();
  // ticks counts 100-nanosecond units since 1970. Dividing by 10,000,000 gives whole seconds;
  // adding 116444736000000000, the number of such units from 1601 to 1970, gives the #time value,
  // written in hex.
  auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since1970).count() / 100;
  char buf[32];
  ChangeTime time;
  std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(ticks / 10000000));
  time.seconds = buf;
  std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(ticks) + 116444736000000000ULL);
  time.filetime = buf;
  return time;
}

}  // namespace

Hive::Hive(std::string header)
    : text_(std::make_unique<const std::string>(std::move(header))),
      headerLength_(text_->size()),
      names_(std::make_unique<TextArena>()) {
  // Node 0 and the empty folded path are added together, so the root's index number is 0 and node
  // numbers stay equal to index numbers.
  nodes_.emplace_back();
  index_.Add("");
}

std::vector<std::string_view> Hive::Pieces() const {
  std::vector<std::string_view> pieces;
  pieces.reserve(order_.size() + 1);
  pieces.push_back(std::string_view(*text_).substr(0, headerLength_));
  // Starts true so that the first file block can join the header piece when it directly follows
  // it.
  bool lastFromFile = true;
  for (std::uint32_t b : order_) {
    std::string_view block = BlockText(b);
    bool fromFile = !blocks_[b].rewritten;
    // Blocks that follow each other in the file go out as one piece.
    if (fromFile && lastFromFile && pieces.back().data() + pieces.back().size() == block.data()) {
      pieces.back() = std::string_view(pieces.back().data(), pieces.back().size() + block.size());
    } else {
      pieces.push_back(block);
    }
    lastFromFile = fromFile;
  }
  return pieces;
}

std::string Hive::Text() const {
  std::string out;
  for (std::string_view piece : Pieces()) out += piece;
  return out;
}

std::string_view Hive::BlockText(std::uint32_t id) const {
  const Block& block = blocks_[id];
  if (block.rewritten) return rewritten_.at(id);
  return std::string_view(*text_).substr(block.begin, block.end - block.begin);
}

std::uint32_t Hive::Find(std::string_view key) const { return index_.Find(FoldedAnsiName(key)); }

std::uint32_t Hive::NewBlock(std::uint32_t node) {
  std::vector<std::string_view> names;
  // Collects raw names from the key up to, but not including, the root; they come out leaf first
  // and are joined in reverse.
  for (std::uint32_t n = node; n != 0; n = nodes_[n].parent) names.push_back(nodes_[n].rawName);
  ChangeTime now = Now();
  // The leading newline leaves a blank line before the new key line, and components are joined by
  // the doubled backslash that key lines use.
  std::string text = "\n[";
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (it != names.rbegin()) text += "\\\\";
    text += *it;
  }
  Block block;
  block.node = node;
  block.rewritten = true;
  // pathEnd is the offset of the ']' about to be written, which is where Rewrite cuts the key
  // line.
  block.pathEnd = static_cast<std::uint32_t>(text.size());
  text += "] " + now.seconds + "\n";
  block.body = static_cast<std::uint32_t>(text.size());
  text += "#time=" + now.filetime + "\n";

  auto id = static_cast<std::uint32_t>(blocks_.size());
  blocks_.push_back(block);
  rewritten_[id] = std::move(text);
  LinkBlock(node, id);
  std::string_view fold = Fold(node);
  // The block goes before the first block whose key folds after this one, so a file whose blocks
  // were in key order stays in order; when there is no such block, it goes last.
  auto later = std::find_if(order_.begin(), order_.end(),
                            [&](std::uint32_t b) { return FoldPathLess(fold, Fold(blocks_[b].node)); });
  order_.insert(later, id);
  return id;
}

void Hive::UnlinkChild(std::uint32_t parent, std::uint32_t child) {
  Node& owner = nodes_[parent];
  std::uint32_t previous = kNone;
  // link walks the slots that hold each child id, so the match is cut out by overwriting its slot.
  // previous becomes lastChild when the tail is removed. A child that is not in the list leaves
  // the list unchanged.
  for (std::uint32_t* link = &owner.firstChild; *link != kNone; link = &nodes_[*link].nextSibling) {
    if (*link == child) {
      *link = nodes_[child].nextSibling;
      if (owner.lastChild == child) owner.lastChild = previous;
      return;
    }
    previous = *link;
  }
}

const std::vector<Hive::Item>& Hive::Items(std::uint32_t id) {
  // try_emplace both looks up the cache and reserves the entry. References into an unordered_map
  // survive later inserts, so a caller may hold the result across other Items calls, but not
  // across Rewrite or DeleteKey, which erase entries.
  auto [entry, added] = items_.try_emplace(id);
  std::vector<Item>& items = entry->second;
  if (!added) return items;
  std::string_view t = BlockText(id);
  std::size_t pos = blocks_[id].body;
  // Items cover the body with no gaps, each beginning where the previous one ended; Rewrite
  // depends on this to copy the body back item by item.
  while (pos < t.size()) {
    Item item;
    item.begin = pos;
    std::size_t nl = t.find('\n', pos);
    item.end = nl == npos ? t.size() : nl + 1;
    std::size_t i = SkipBlanks(t, pos);
    ValueLine value;
    // A value may run over continuation lines, so its end comes from ScanValueLine. A line that
    // starts like a value but fails to scan stays an Other item and is copied back unchanged.
    if (i < t.size() && (t[i] == '@' || t[i] == '"') && ScanValueLine(t, pos, value) == nullptr) {
      item.kind = Item::Kind::Value;
      item.end = value.end;
      item.fold = FoldedName(ValueName(t, value));
    } else if (t.substr(i, 6) == "#time=") {
      item.kind = Item::Kind::Time;
    }
    pos = item.end;
    items.push_back(std::move(item));
  }
  return items;
}

std::optional<Hive::Location> Hive::FindValue(std::uint32_t node, std::string_view fold) {
  // A name listed twice means its last entry, as when the file was loaded.
  std::optional<Location> found;
  // Blocks are walked in nextOfNode order and each later match overwrites found, so the last entry
  // of the last block wins.
  for (std::uint32_t b = nodes_[node].firstBlock; b != kNone; b = blocks_[b].nextOfNode) {
    const std::vector<Item>& items = Items(b);
    for (std::size_t k = 0; k < items.size(); ++k) {
      if (items[k].kind == Item::Kind::Value && items[k].fold == fold) found = Location{b, k};
    }
  }
  return found;
}

void Hive::Rewrite(std::uint32_t id, std::size_t at, std::size_t removed, std::string_view inserted) {
  const std::vector<Item>& items = Items(id);
  std::string_view t = BlockText(id);
  Block& block = blocks_[id];
  ChangeTime now = Now();
  // The key line's own ending decides the ending of the restamped key line, so CRLF files keep
  // CRLF.
  std::string_view lineEnd = t.substr(0, block.body).ends_with("\r\n") ? "\r\n" : "\n";

  std::string out;
  out.reserve(t.size() + inserted.size() + 32);
  // Everything up to and including ']' is kept, the blank lines before the key line among it; the
  // old time after the ']' is replaced.
  out.append(t.substr(0, block.pathEnd + 1));
  out += ' ';
  out += now.seconds;
  out += lineEnd;
  auto body = static_cast<std::uint32_t>(out.size());
  // inserted goes before item at, and items at through at+removed-1 are dropped. For example,
  // items #time, a, c with at 2, removed 0 and a line for b give #time (restamped), a, b, c.
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k == at) out += inserted;
    if (k >= at && k < at + removed) continue;
    const Item& item = items[k];
    std::string_view line = t.substr(item.begin, item.end - item.begin);
    // Each #time line is written afresh with the current filetime, keeping that line's own ending.
    if (item.kind == Item::Kind::Time) {
      out += "#time=";
      out += now.filetime;
      out += line.ends_with("\r\n") ? "\r\n" : "\n";
    } else {
      out += line;
    }
  }
  if (at >= items.size()) out += inserted;

  // The item cache is dropped because the offsets changed. rewritten_ is assigned only now because
  // t may be a view of this block's current rewritten text.
  items_.erase(id);
  rewritten_[id] = std::move(out);
  block.rewritten = true;
  block.body = body;
}

bool Hive::HasKey(std::string_view key) const { return Find(key) != kNone; }

void Hive::CreateKey(std::string_view key) {
  // An existing key is left untouched and is not even restamped.
  if (Find(key) != kNone) return;
  PathParts parts;
  SplitPath(Utf16FromAnsiText(key), parts);
  // NodeFor adds any missing parents without blocks; only the key itself gets a block here.
  NewBlock(NodeFor(parts));
}

std::optional<RegValue> Hive::GetValue(std::string_view key, std::string_view name) {
  std::uint32_t node = Find(key);
  if (node == kNone) return std::nullopt;
  std::optional<Location> at = FindValue(node, FoldedAnsiName(name));
  if (!at) return std::nullopt;
  std::string_view t = BlockText(at->block);
  ValueLine line;
  // Items already scanned this item successfully, so the result of scanning it again is not
  // checked.
  ScanValueLine(t, Items(at->block)[at->item].begin, line);
  return ValueData(t, line);
}

bool Hive::SetValue(std::string_view key, std::string_view name, const RegValue& value) {
  std::uint32_t node = Find(key);
  if (node == kNone) return false;
  std::string fold = FoldedAnsiName(name);
  if (std::optional<Location> at = FindValue(node, fold)) {
    // The name keeps the spelling it has in the file.
    std::string_view t = BlockText(at->block);
    std::size_t begin = Items(at->block)[at->item].begin;
    ValueLine line;
    ScanValueLine(t, begin, line);
    // The bytes from the start of the line to the end of the name are kept, so indentation, the
    // name's spelling and its escapes stay as they were.
    std::string text(t.substr(begin, line.nameEnd - begin));
    text += FormatValueData(value, line.nameEnd - line.nameBegin);
    Rewrite(at->block, at->item, 1, text);
    return true;
  }
  // A key listed only through its subkeys gets a block of its own first; new values always go into
  // the node's last block.
  if (nodes_[node].lastBlock == kNone) NewBlock(node);
  std::uint32_t block = nodes_[node].lastBlock;
  const std::vector<Item>& items = Items(block);
  std::string_view t = BlockText(block);
  // A new value goes among the others in name order, else after the key's
  // own #-lines.
  std::size_t at = 0;
  // at ends up after the last value whose name folds before or equal to the new one; with no such
  // value, it ends up after the run of non-blank lines at the top of the body. For example, #time,
  // a, c and a new b give at 2.
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (items[k].kind == Item::Kind::Value) {
      if (fold < items[k].fold) break;
      at = k + 1;
    } else if (at == k && !IsBlankLine(t.substr(items[k].begin, items[k].end - items[k].begin))) {
      at = k + 1;
    }
  }
  // ValueNameToken writes the name in file form, and its length is passed on to FormatValueData.
  std::string text = ValueNameToken(name);
  text += FormatValueData(value, text.size());
  Rewrite(block, at, 0, text);
  return true;
}

bool Hive::DeleteValue(std::string_view key, std::string_view name) {
  std::uint32_t node = Find(key);
  if (node == kNone) return false;
  std::string fold = FoldedAnsiName(name);
  bool deleted = false;
  // Deletes repeatedly because a name can be listed more than once. Each Rewrite drops the cache,
  // so FindValue rescans and finds the next entry that is still left.
  while (std::optional<Location> at = FindValue(node, fold)) {
    Rewrite(at->block, at->item, 1, {});
    deleted = true;
  }
  return deleted;
}

bool Hive::DeleteKey(std::string_view key) {
  std::uint32_t found = Find(key);
  // Node 0 is the root, which cannot be deleted.
  if (found == kNone || found == 0) return false;
  std::uint32_t parent = nodes_[found].parent;
  // Walks the subtree with an explicit stack. Each visited node loses its blocks, its cached text
  // and items, and its index entry. Its slot in nodes_ remains, but it becomes unreachable once
  // found is unlinked below.
  std::vector<std::uint32_t> pending{found};
  while (!pending.empty()) {
    std::uint32_t id = pending.back();
    Node& node = nodes_[id];
    pending.pop_back();
    for (std::uint32_t child = node.firstChild; child != kNone; child = nodes_[child].nextSibling) {
      pending.push_back(child);
    }
    for (std::uint32_t b = node.firstBlock; b != kNone; b = blocks_[b].nextOfNode) {
      blocks_[b].alive = false;
      rewritten_.erase(b);
      items_.erase(b);
    }
    index_.Erase(id);
    node.firstBlock = node.lastBlock = kNone;
  }
  UnlinkChild(parent, found);
  // Dead blocks are removed from order_ so that Pieces no longer emits them.
  std::erase_if(order_, [&](std::uint32_t b) { return !blocks_[b].alive; });
  // A key that only its subkeys listed would vanish with them; it stays.
  if (parent != 0 && nodes_[parent].firstChild == kNone && nodes_[parent].firstBlock == kNone) NewBlock(parent);
  return true;
}

std::vector<std::string> Hive::SubKeys(std::string_view key) const {
  std::vector<std::string> names;
  std::uint32_t node = Find(key);
  if (node == kNone) return names;
  // Children are kept in folded-name order, so subkeys come out sorted. Each raw name is decoded
  // from its escaped form to code page 1252.
  for (std::uint32_t child = nodes_[node].firstChild; child != kNone; child = nodes_[child].nextSibling) {
    names.push_back(AnsiFromUtf16(DecodeEscaped(nodes_[child].rawName)));
  }
  return names;
}

std::vector<std::string> Hive::ValueNames(std::string_view key) {
  std::vector<std::string> names;
  std::uint32_t node = Find(key);
  if (node == kNone) return names;
  std::vector<std::string_view> seen;
  for (std::uint32_t b = nodes_[node].firstBlock; b != kNone; b = blocks_[b].nextOfNode) {
    std::string_view t = BlockText(b);
    for (const Item& item : Items(b)) {
      if (item.kind != Item::Kind::Value) continue;
      // A name listed twice is reported once, spelled as in its first entry.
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
