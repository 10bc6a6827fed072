/*
 * Keeps one tag's B-tree in step with its records, and each step holds the bag's index lock
 * through an IndexLock. Refresh rebuilds the Tree from the root pointer in the tag header whenever
 * the pager's generation has moved, so a cache drop caused by another process is followed by a
 * fresh root. Writers check the key length and the lock, refresh, and then change the tree;
 * Release returns the flush that the writer's unlock performs.
 */
#include "platform/rdd/cdx/cdx_tag.h"

#include "platform/rdd/cdx/cdx_bytes.h"

namespace qv::rdd::cdx {

Status Tag::Refresh() {
  Pager& pager = tree_.pager();
  if (pager.generation() == seen_generation_) return Status::OK();
  uint8_t page[kPageSize];
  // Passing 0 as the lower bound lets the read reach the tag header page.
  QV_RETURN_IF_ERROR(pager.Read(info_.header_offset, page, 0));
  const uint32_t root = Le32(page + kHdrRoot);
  tree_ = Tree(pager, root, info_.header_offset + kHdrRoot, info_.key_len, FillByte(type_));
  seen_generation_ = pager.generation();
  return Status::OK();
}

Status Tag::EnterWrite(std::string_view key, const IndexLock& lock) {
  if (key.size() != info_.key_len) {
    return Status::InvalidArgument("key length differs from the tag's");
  }
  QV_RETURN_IF_ERROR(lock.status());
  return Refresh();
}

Status Tag::Insert(std::string_view key, uint32_t recno) {
  IndexLock lock(pager(), true);
  QV_RETURN_IF_ERROR(EnterWrite(key, lock));
  if (info_.unique) {
    QV_ASSIGN_OR_RETURN(uint32_t holder, FirstWith(key));
    // The key is already held, so nothing changes, and the lock is released with its usual flush.
    if (holder != 0) return lock.Release();
  }
  QV_RETURN_IF_ERROR(tree_.Insert(key, recno));
  return lock.Release();
}

Result<uint32_t> Tag::FirstWith(std::string_view key) {
  Path path;
  // Record 0 places the search at the first entry whose key is at least key.
  QV_RETURN_IF_ERROR(tree_.Descend(SeekTarget{key, 0, false}, &path));
  const PathStep& leaf = path.back();
  const size_t i = leaf.index;
  if (i < leaf.node.size()) return leaf.node.key(i) == key ? leaf.node.recnos[i] : 0u;
  // The search ran past this leaf's last entry, so the next candidate is the first entry of the
  // right sibling.
  if (leaf.node.right == kNoPage) return 0u;
  Node next;
  QV_RETURN_IF_ERROR(tree_.ReadNode(leaf.node.right, &next));
  return next.size() > 0 && next.key(0) == key ? next.recnos[0] : 0u;
}

Status Tag::Remove(std::string_view key, uint32_t recno) {
  IndexLock lock(pager(), true);
  QV_RETURN_IF_ERROR(EnterWrite(key, lock));
  QV_RETURN_IF_ERROR(tree_.Remove(key, recno));
  return lock.Release();
}

}  // namespace qv::rdd::cdx
