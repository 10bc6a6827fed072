// The keys of a tag build put in tag order within a memory budget: while
// they fit, sorted in memory (SortOrder); past it, sorted in parts written
// as runs to a scratch file and merged as the tag is written, so that a
// build's private memory stays the same at any table size.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/env.h"
#include "platform/rdd/cdx/cdx_builder.h"

namespace qv::rdd::cdx {

class KeySorter : public SortedEntries {
 public:
  // Memory an entry takes while its part is sorted, beyond its key bytes:
  // record number, sort position and the radix passes' two items.
  static constexpr size_t kEntryOverhead = 4 + 4 + 2 * 12;

  // Runs go to scratch_path, made when the keys first outgrow budget bytes
  // and removed when the sorter goes. expected: the number of entries to
  // come, if known: memory for them (up to the budget) is taken at once.
  KeySorter(fs::Env& env, std::string scratch_path, size_t key_len, size_t budget,
            size_t expected = 0);
  ~KeySorter() override;
  KeySorter(const KeySorter&) = delete;
  KeySorter& operator=(const KeySorter&) = delete;

  // REQUIRES: key.size() == key_len(); record numbers ascending.
  Status Add(std::string_view key, uint32_t recno);

  size_t key_len() const override { return part_.key_len; }
  // Call once, after the last Add.
  Status ForEach(const EntryVisitor& visit) override;

  // Runs written so far (0 while every key fits in memory).
  size_t run_count() const { return runs_.size(); }

 private:
  struct Run {
    uint64_t start = 0;
    uint64_t count = 0;
  };
  class RunReader;

  Status Spill();
  Status Merge(const EntryVisitor& visit);

  fs::Env& env_;
  std::string scratch_path_;
  size_t budget_;
  size_t part_limit_;  // entries sorted in memory at a time
  KeyList part_;
  std::unique_ptr<fs::File> scratch_;
  uint64_t scratch_end_ = 0;
  std::vector<Run> runs_;
};

}  // namespace qv::rdd::cdx
