/*
 * Opens the table read-only with the caller's bag opener, then checks in turn the header's record
 * count and trailing bytes against the file size, the DBT3 memo's next-free pointer, each record's
 * deletion flag and memo pointers, and last each open bag's tags. Each fault becomes one appended
 * text line and the check goes on. Only an error that stops the check itself from running returns
 * non-OK; a table that fails to open with Corruption is reported as a fault instead.
 */
#include "platform/rdd/check.h"

#include "platform/rdd/dbt_format.h"
#include "platform/rdd/field_codec.h"
#include "platform/rdd/table.h"

namespace qv::rdd {
namespace {

constexpr size_t kMaxRecordFaults = 50;  // beyond this, one summary line

// Bytes past the last whole record are a fault unless they are exactly one end-of-file byte.
// Example: header length 66, record length 20, size 127 gives 3 records ending at 126; a 0x1A at
// 126 passes, while size 128 reports 2 extra bytes.
Status CheckSize(Table& table, std::vector<std::string>* faults) {
  const DbfHeader& h = table.header();
  QV_ASSIGN_OR_RETURN(uint64_t size, table.dbf_file().Size());
  const uint32_t count = h.CountFromSize(size);
  if (h.stored_count != count) {
    faults->push_back(table.path() + " at offset 4: header record count " +
                      std::to_string(h.stored_count) + ", the file holds " + std::to_string(count) +
                      " records");
  }
  const uint64_t end = h.header_length + static_cast<uint64_t>(count) * h.record_length;
  if (size > end) {
    char c = 0;
    size_t got = 0;
    QV_RETURN_IF_ERROR(table.dbf_file().ReadAt(end, 1, &c, &got));
    if (size > end + 1 || c != kEndOfFile) {
      faults->push_back(table.path() + " at offset " + std::to_string(end) + ": " +
                        std::to_string(size - end) + " bytes after the last record");
    }
  }
  return Status::OK();
}

Status CheckMemoHeader(MemoFile& memo, std::vector<std::string>* faults) {
  if (memo.kind() != MemoKind::kDbt3) return Status::OK();
  QV_ASSIGN_OR_RETURN(uint64_t size, memo.file().Size());
  auto next = memo.NextFree();
  if (!next.ok()) {
    faults->push_back(next.status().message());
    return Status::OK();
  }
  // Bytes after the next free block are unused (a save cut off before it
  // moved the header on); a next free block far past the end is damage.
  const uint64_t start = static_cast<uint64_t>(*next) * kDbtBlockSize;
  // A next free block inside the file, or less than one block past its end, passes; a value below
  // the first memo block, or one starting a whole block or more past the end, is reported.
  if (*next < kFirstMemoBlock || start >= size + kDbtBlockSize) {
    faults->push_back(memo.path() + " at offset 0: next free block " + std::to_string(*next) +
                      " but the file has " + std::to_string(size) + " bytes");
  }
  return Status::OK();
}

}  // namespace

Status CheckTable(fs::Env& env, const std::string& path, const BagOpener* bag_opener,
                  std::vector<std::string>* faults, std::vector<std::string>* notes) {
  TableOpenOptions options;
  options.read_only = true;
  options.bag_opener = bag_opener;
  auto opened = Table::Open(env, path, options);
  if (!opened.ok()) {
    if (!opened.status().IsCorruption()) return opened.status();
    faults->push_back(opened.status().message());
    return Status::OK();
  }
  Table& table = **opened;
  QV_RETURN_IF_ERROR(CheckSize(table, faults));
  if (table.memo()) QV_RETURN_IF_ERROR(CheckMemoHeader(*table.memo(), faults));
  QV_ASSIGN_OR_RETURN(uint32_t count, table.RecordCount());
  // Stays 0 without a DBT3 memo or when its header cannot be read, which turns off the block bound
  // below; CheckMemoHeader has already reported that header.
  uint32_t next_free = 0;
  if (table.memo() && table.memo()->kind() == MemoKind::kDbt3) {
    auto next = table.memo()->NextFree();
    if (next.ok()) next_free = *next;
  }
  size_t record_faults = 0;
  // Counts every record fault but keeps only the first kMaxRecordFaults lines; the rest become the
  // summary line after the loop.
  auto fault = [&](uint32_t recno, const std::string& what) {
    if (++record_faults <= kMaxRecordFaults) {
      faults->push_back(path + ": record " + std::to_string(recno) + ": " + what);
    }
  };
  for (uint32_t recno = 1; recno <= count; ++recno) {
    Result<std::string_view> view = table.ReadRecord(recno);
    if (!view.ok()) {
      if (!view.status().IsCorruption()) return view.status();
      fault(recno, view.status().message());  // the records after it are no better placed
      break;
    }
    std::string record(*view);
    if (record[0] != kRecordLive && record[0] != kRecordDeleted) {
      fault(recno, "deletion flag is neither blank nor '*'");
    }
    for (const FieldInfo& f : table.fields()) {
      if (f.type != FieldType::kMemo) continue;
      uint32_t block = MemoBlockOf(f, record.data());
      // A zero block is skipped as a field with no memo text to read.
      if (block == 0) continue;
      if (next_free != 0 && block >= next_free) {
        fault(recno, "field " + f.name + " points to memo block " + std::to_string(block) +
                         " at or past the next free block " + std::to_string(next_free));
        continue;
      }
      auto text = table.ReadMemo(f, record);
      if (!text.ok()) fault(recno, "field " + f.name + ": " + text.status().message());
    }
  }
  if (record_faults > kMaxRecordFaults) {
    faults->push_back(path + ": " + std::to_string(record_faults - kMaxRecordFaults) +
                      " more record faults");
  }
  // Tags are checked after the records, and a bag's Check reports its own corruption as fault
  // lines, so only other errors end the check here.
  for (const auto& bag : table.bags()) QV_RETURN_IF_ERROR(bag->Check(table, faults, notes));
  return Status::OK();
}

}  // namespace qv::rdd
