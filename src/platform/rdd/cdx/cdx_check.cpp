/*
 * Verifies a tag's tree and the file's free-page list without changing either. CheckTree walks the
 * tree one level at a time from the root, keeping for each level the pages the level above pointed
 * to, in order, each paired with the entry its parent holds for it. On each level it checks the
 * sibling links, the parent entries, strict ordering across every page of the level and the child
 * offsets, and it counts the leaf keys. CheckFreeList follows the free-page chain and reports a
 * cycle. Each failure is returned as the pager's corruption status, naming an offset.
 */
#include "platform/rdd/cdx/cdx_check.h"

#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/rdd/cdx/cdx_bytes.h"

namespace qv::rdd::cdx {

namespace {

// A page the level above points to, and the entry that must match the page's own last entry.
struct Expected {
  uint32_t offset;
  std::string key;  // the parent's entry: last key and record of the page
  uint32_t recno;
};

// -1, 0, 1 as (a, ra) compares with (b, rb).
int CompareEntries(std::string_view a, uint32_t ra, std::string_view b, uint32_t rb) {
  const int cmp = a.compare(b);
  if (cmp != 0) return cmp < 0 ? -1 : 1;
  return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

}  // namespace

Status CheckTree(const Tree& tree, bool unique, uint64_t* key_count) {
  Pager& pager = tree.pager();
  // The root has no parent entry, so its key and record stay empty; the parent check below runs
  // only for depth > 0.
  std::vector<Expected> level{{tree.root(), std::string(), 0}};
  std::unordered_set<uint32_t> seen;
  Node node;
  *key_count = 0;
  for (size_t depth = 0; depth < kMaxTreeDepth; ++depth) {
    std::vector<Expected> next;
    std::string prev_key;
    uint32_t prev_recno = 0;
    bool have_prev = false;
    bool leaf_level = false;
    for (size_t j = 0; j < level.size(); ++j) {
      const uint32_t offset = level[j].offset;
      // Catches a page linked from two parents or from a loop, before it is read.
      if (!seen.insert(offset).second) return pager.Corrupt(offset, "page reached twice");
      QV_RETURN_IF_ERROR(tree.ReadNode(offset, &node));
      if (j == 0) leaf_level = node.leaf();
      if (node.leaf() != leaf_level)
        return pager.Corrupt(offset, "leaf and interior pages mixed on one level");
      // The level's pages must chain left to right in the order their parents list them, with
      // kNoPage at both ends.
      const uint32_t want_left = j == 0 ? kNoPage : level[j - 1].offset;
      const uint32_t want_right = j + 1 < level.size() ? level[j + 1].offset : kNoPage;
      if (node.left != want_left)
        return pager.Corrupt(offset + kPageLeft, "left sibling link is wrong");
      if (node.right != want_right) {
        return pager.Corrupt(offset + kPageRight, seen.count(node.right) != 0
                                                      ? "right sibling link loops back to page " +
                                                            std::to_string(node.right)
                                                      : "right sibling link is wrong");
      }
      // Only an empty root leaf passes: the break leaves leaf_level true, so the level loop
      // returns OK with key_count 0.
      if (node.size() == 0) {
        if (depth == 0 && node.leaf()) break;
        return pager.Corrupt(offset, "page without keys below the root");
      }
      const size_t last = node.size() - 1;
      if (depth > 0 && (node.key(last) != level[j].key || node.recnos[last] != level[j].recno)) {
        return pager.Corrupt(offset, "last key differs from its parent's entry");
      }
      for (size_t i = 0; i < node.size(); ++i) {
        // prev carries over from the previous page, so order is checked across page borders as
        // well as within a page.
        if (have_prev) {
          const int cmp = CompareEntries(prev_key, prev_recno, node.key(i), node.recnos[i]);
          // In a unique tag, equal keys fail on leaves even when the later record number is higher
          // (cmp < 0), which is the case the middle message names.
          const bool bad = cmp >= 0 || (unique && node.leaf() && prev_key == node.key(i));
          if (bad) {
            const std::string entry =
                "key " + std::to_string(i) + " (record " + std::to_string(node.recnos[i]) + ")";
            return pager.Corrupt(offset, cmp == 0 ? entry + " repeats the entry before it"
                                         : cmp < 0
                                             ? entry + " out of order (repeated in a unique tag)"
                                             : entry + " out of order");
          }
        }
        prev_key.assign(node.key(i));
        prev_recno = node.recnos[i];
        have_prev = true;
        if (!node.leaf()) {
          const uint32_t child = node.children[i];
          // The child must start on a page boundary and lie wholly inside the file: with end 1536,
          // child 1024 passes and child 1536 fails.
          if (child % kPageSize != 0 || static_cast<uint64_t>(child) + kPageSize > pager.end()) {
            return pager.Corrupt(offset, "entry " + std::to_string(i) + " points to page " +
                                             std::to_string(child) +
                                             ", past the end of the file (size " +
                                             std::to_string(pager.end()) + ")");
          }
          // The child's last entry must equal this entry, which prev_key and prev_recno hold at
          // this point.
          next.push_back({child, prev_key, prev_recno});
        }
      }
      if (node.leaf()) *key_count += node.size();
    }
    if (leaf_level) return Status::OK();
    level = std::move(next);
  }
  // Reached only if no leaf level appeared within kMaxTreeDepth levels.
  return pager.Corrupt(tree.root(),
                       "tree deeper than " + std::to_string(kMaxTreeDepth) + " levels");
}

Status CheckFreeList(Pager& pager) {
  uint64_t steps = 0;
  uint8_t page[kPageSize];
  for (uint32_t offset = pager.free_head(); offset != 0 && offset != kNoPage;
       offset = Le32(page + kFreeNext)) {
    // A chain longer than the file's page count must revisit a page: in a 4096-byte file (8 pages)
    // the ninth step is reported as a cycle.
    if (++steps > pager.end() / kPageSize)
      return pager.Corrupt(offset, "cycle in the free-page list");
    QV_RETURN_IF_ERROR(pager.Read(offset, page));
  }
  return Status::OK();
}

}  // namespace qv::rdd::cdx
