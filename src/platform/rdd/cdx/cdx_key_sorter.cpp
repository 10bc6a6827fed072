// A run is its entries in tag order, each the key bytes and the record
// number (4 bytes, little-endian), runs one after another in the scratch
// file. Records come in ascending order, so a run holds lower record
// numbers than every later run: equal keys merge in run order.
#include "platform/rdd/cdx/cdx_key_sorter.h"

#include <algorithm>
#include <cstring>

#include "platform/rdd/table.h"

namespace qv::rdd::cdx {

namespace {

constexpr size_t kMinPart = 1024;          // entries; below it a tiny budget would thrash
constexpr size_t kWriteBlock = 1 << 20;    // bytes written to the scratch file at once
constexpr size_t kMaxReadBlock = 1 << 20;  // bytes read from one run at once
constexpr size_t kMinReadBlock = 16 * 1024;

void PutRecno(uint32_t recno, char* out) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((recno >> (8 * i)) & 0xFF);
}

uint32_t GetRecno(const char* in) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(in[i]);
  return v;
}

}  // namespace

// Reads one run's entries in blocks.
class KeySorter::RunReader {
 public:
  RunReader(fs::File& file, const Run& run, size_t entry_len, size_t block)
      : file_(file),
        entry_len_(entry_len),
        next_(run.start),
        left_(run.count),
        block_entries_(std::max<size_t>(1, block / entry_len)) {}

  // Moves to the next entry; false at the run's end.
  Result<bool> Advance() {
    at_ += entry_len_;
    if (at_ < buffer_.size()) return true;
    if (left_ == 0) return false;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(left_, block_entries_));
    buffer_.resize(n * entry_len_);
    size_t got = 0;
    QV_RETURN_IF_ERROR(file_.ReadAt(next_, buffer_.size(), buffer_.data(), &got));
    if (got != buffer_.size()) {
      return Status::IOError("sort scratch file " + file_.path() + " ends early");
    }
    next_ += buffer_.size();
    left_ -= n;
    at_ = 0;
    return true;
  }
  const char* entry() const { return buffer_.data() + at_; }

 private:
  fs::File& file_;
  size_t entry_len_;
  uint64_t next_;
  uint64_t left_;
  size_t block_entries_;
  std::string buffer_;
  size_t at_ = 0;
};

KeySorter::KeySorter(fs::Env& env, std::string scratch_path, size_t key_len, size_t budget,
                     size_t expected)
    : env_(env),
      scratch_path_(std::move(scratch_path)),
      budget_(budget),
      part_limit_(std::max(kMinPart, budget / (key_len + kEntryOverhead))),
      part_(key_len) {
  // Taken once, so that growing by doubling never holds twice the part.
  const size_t reserve = std::min(part_limit_, expected);
  part_.keys.reserve(reserve * key_len);
  part_.recnos.reserve(reserve);
}

KeySorter::~KeySorter() {
  if (scratch_) {
    scratch_.reset();
    (void)env_.Remove(scratch_path_);  // scratch only; a leftover is removed at the next open
  }
}

Status KeySorter::Add(std::string_view key, uint32_t recno) {
  if (part_.size() == part_limit_) QV_RETURN_IF_ERROR(Spill());
  part_.Add(key, recno);
  return Status::OK();
}

// Sorts the part in memory and appends it to the scratch file as a run.
Status KeySorter::Spill() {
  if (!scratch_) {
    // Held exclusively: the open of a bag removes runs nobody holds.
    QV_ASSIGN_OR_RETURN(scratch_, CreateExclusive(env_, scratch_path_));
  }
  const std::vector<uint32_t> order = SortOrder(part_);
  const size_t len = part_.key_len;
  const size_t entry_len = len + 4;
  std::string block;
  block.reserve(kWriteBlock + entry_len);
  const uint64_t start = scratch_end_;
  for (uint32_t i : order) {
    block.append(part_.keys.data() + size_t{i} * len, len);
    char recno[4];
    PutRecno(part_.recnos[i], recno);
    block.append(recno, 4);
    if (block.size() >= kWriteBlock) {
      QV_RETURN_IF_ERROR(scratch_->WriteAt(scratch_end_, block));
      scratch_end_ += block.size();
      block.clear();
    }
  }
  QV_RETURN_IF_ERROR(scratch_->WriteAt(scratch_end_, block));
  scratch_end_ += block.size();
  runs_.push_back(Run{start, part_.size()});
  part_.keys.clear();
  part_.recnos.clear();
  return Status::OK();
}

Status KeySorter::ForEach(const EntryVisitor& visit) {
  if (runs_.empty()) {
    const std::vector<uint32_t> order = SortOrder(part_);
    ListEntries entries(part_, &order);
    return entries.ForEach(visit);
  }
  if (part_.size() > 0) QV_RETURN_IF_ERROR(Spill());
  // The part's memory goes to the merge's read blocks.
  part_.keys = std::string();
  part_.recnos = std::vector<uint32_t>();
  return Merge(visit);
}

// Merges the runs through a heap of run indices ordered by current key,
// then by run (the earlier run holds the lower record numbers).
Status KeySorter::Merge(const EntryVisitor& visit) {
  const size_t len = part_.key_len;
  const size_t entry_len = len + 4;
  const size_t block = std::clamp(budget_ / (2 * runs_.size()), kMinReadBlock, kMaxReadBlock);
  std::vector<std::unique_ptr<RunReader>> readers;
  std::vector<size_t> heap;
  for (size_t r = 0; r < runs_.size(); ++r) {
    readers.push_back(std::make_unique<RunReader>(*scratch_, runs_[r], entry_len, block));
    QV_ASSIGN_OR_RETURN(bool has, readers.back()->Advance());
    if (has) heap.push_back(r);
  }
  // std heaps keep the largest on top: "after" puts the smallest there.
  auto after = [&](size_t a, size_t b) {
    const int cmp = std::memcmp(readers[a]->entry(), readers[b]->entry(), len);
    return cmp != 0 ? cmp > 0 : a > b;
  };
  std::make_heap(heap.begin(), heap.end(), after);
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), after);
    const size_t r = heap.back();
    const char* entry = readers[r]->entry();
    QV_RETURN_IF_ERROR(visit(std::string_view(entry, len), GetRecno(entry + len)));
    QV_ASSIGN_OR_RETURN(bool has, readers[r]->Advance());
    if (has) {
      std::push_heap(heap.begin(), heap.end(), after);
    } else {
      heap.pop_back();
    }
  }
  return Status::OK();
}

}  // namespace qv::rdd::cdx
