/*
 * Opens, creates, flushes and closes a DBF table together with its memo file and index bags. Open
 * first recovers an interrupted pack. OpenFiles then opens the DBF, falling back to read-only on
 * an I/O error, and takes the share lock. It parses the header and, in exclusive read-write use,
 * lets RepairCount rewrite a wrong stored count before opening the memo file and the same-named
 * CDX bag. Flush writes the dirty window, the pending appends, the header and the bags in that
 * order. Commit adds a Sync of each file, and Close flushes, unlocks and drops the files.
 */
#include "platform/rdd/table.h"

#include <cctype>
#include <ctime>

#include "platform/rdd/field_codec.h"
#include "platform/rdd/pack.h"

namespace qv::rdd {
namespace {

// tm_year counts years since 1900 and tm_mon is 0-based, hence the +1900 and +1.
rt::Date HostToday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return rt::Date::FromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// A dot counts as an extension only after the last slash. "data/Sales.Dbf" with ".cdx" and upper
// false gives "data/Sales.cdx", while "old.dir/table" keeps its whole name and gives
// "old.dir/table.cdx".
std::string WithExtension(const std::string& path, std::string_view ext, bool upper) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                         ? path.substr(0, dot)
                         : path;
  std::string e(ext);
  for (char& c : e) {
    c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                : std::tolower(static_cast<unsigned char>(c)));
  }
  return base + e;
}

// Judges the case by the first character after the last dot: "SALES.DBF" and "sales.Dbf" give
// true, "sales.dbf", "sales." and a name without a dot give false.
bool UpperExtension(const std::string& path) {
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || dot + 1 >= path.size()) return false;
  return std::isupper(static_cast<unsigned char>(path[dot + 1])) != 0;
}

}  // namespace

// For "SALES.DBF" and ".dbt" it tries "SALES.DBT", then "SALES.dbt". When neither exists, it
// returns the first, so a new side file takes the table's case.
std::string SiblingPath(fs::Env& env, const std::string& table_path, std::string_view ext) {
  const bool upper = UpperExtension(table_path);
  std::string preferred = WithExtension(table_path, ext, upper);
  if (env.Stat(preferred).ok()) return preferred;
  std::string other = WithExtension(table_path, ext, !upper);
  if (env.Stat(other).ok()) return other;
  return preferred;
}

// The exclusive share lock comes before the truncation, so a file someone
// has open is never emptied under them (lock rule 1).
Result<std::unique_ptr<fs::File>> CreateExclusive(fs::Env& env, const std::string& path) {
  // The existing file is opened rather than created afresh, so its bytes survive until the
  // exclusive lock is held; every error but NotFound is returned.
  auto existing = env.Open(path, fs::OpenMode::kReadWrite);
  if (!existing.ok() && !existing.status().IsNotFound()) return existing.status();
  std::unique_ptr<fs::File> file;
  if (existing.ok()) {
    file = std::move(existing).value();
  } else {
    QV_ASSIGN_OR_RETURN(file, env.Open(path, fs::OpenMode::kCreateNew));
  }
  QV_RETURN_IF_ERROR(file->SetShareMode(fs::ShareMode::kExclusive));
  QV_RETURN_IF_ERROR(file->Truncate(0));
  return file;
}

// today_ is fixed here, from the options or else the host date, and every later header write
// stamps this same date.
Table::Table(fs::Env& env, std::string path, const TableOpenOptions& options)
    : env_(&env), path_(std::move(path)), options_(options) {
  today_ = options.today.empty() ? HostToday() : options.today;
}

Table::~Table() { (void)Close(); }

Result<std::unique_ptr<Table>> Table::Open(fs::Env& env, const std::string& path,
                                           const TableOpenOptions& options) {
  // Recovery runs before any file is opened, so the open sees the DBF as the finished or
  // rolled-back swap left it.
  QV_RETURN_IF_ERROR(RecoverInterruptedPack(env, path));
  std::unique_ptr<Table> table(new Table(env, path, options));
  QV_RETURN_IF_ERROR(table->OpenFiles());
  return table;
}

Status Table::OpenFiles() {
  fs::OpenMode mode = options_.read_only ? fs::OpenMode::kRead : fs::OpenMode::kReadWrite;
  const fs::ShareMode share =
      options_.exclusive ? fs::ShareMode::kExclusive : fs::ShareMode::kShared;
  auto dbf = env_->Open(path_, mode);
  // A table on read-only media (an installed program's files, a CD) is
  // still read: it opens read-only and a write to it fails then.
  if (!dbf.ok() && dbf.status().IsIOError() && mode == fs::OpenMode::kReadWrite) {
    auto read_only = env_->Open(path_, fs::OpenMode::kRead);
    if (read_only.ok()) {
      dbf = std::move(read_only);
      mode = fs::OpenMode::kRead;
      // Recording the fallback in the options makes later writes fail with InvalidArgument, skips
      // the count repair, and opens the memo file and the bag read-only as well.
      options_.read_only = true;
    }
  }
  QV_ASSIGN_OR_RETURN(dbf_, std::move(dbf));
  QV_RETURN_IF_ERROR(dbf_->SetShareMode(share));  // lock rule (1)
  QV_RETURN_IF_ERROR(ReadHeader());
  // The repair runs only with exclusive read-write use, because only then is the file size stable
  // and writable.
  if (options_.exclusive && !options_.read_only) {
    QV_ASSIGN_OR_RETURN(uint64_t size, dbf_->Size());
    QV_RETURN_IF_ERROR(RepairCount(size));
  }

  // A missing memo file becomes a NotFound that names both files; any other open error is passed
  // on unchanged.
  const MemoKind kind = MemoKindOf(header_);
  if (kind != MemoKind::kNone) {
    std::string memo_path = SiblingPath(*env_, path_, kind == MemoKind::kFpt ? ".fpt" : ".dbt");
    auto memo_file = env_->Open(memo_path, mode);
    if (!memo_file.ok()) {
      if (!memo_file.status().IsNotFound()) return memo_file.status();
      return Status::NotFound(path_ + ": its memo file " + memo_path + " is missing");
    }
    QV_RETURN_IF_ERROR((*memo_file)->SetShareMode(share));
    QV_ASSIGN_OR_RETURN(memo_,
                        MemoFile::Open(std::move(memo_file).value(), kind, !options_.exclusive));
  }
  // The bag named like the table is its own whether or not the header flags
  // it: other runtimes open and maintain it either way, so must we.
  if (options_.bag_opener && *options_.bag_opener) {
    // An existing bag becomes bags_.front() with structural_ set. Without an opener or without the
    // file, the table opens with no bags.
    std::string bag = SiblingPath(*env_, path_, ".cdx");
    if (env_->Stat(bag).ok()) {
      QV_ASSIGN_OR_RETURN(auto opened,
                          (*options_.bag_opener)(*env_, bag, *this, share, options_.read_only));
      bags_.push_back(std::move(opened));
      structural_ = true;
    }
  }
  return Status::OK();
}

// Reads the fixed header first, then asks HeaderBytesNeeded for the full length with the field
// descriptors. It rereads that much only when the first read was complete and the file is long
// enough; otherwise ParseHeader judges the short bytes.
Status Table::ReadHeader() {
  QV_ASSIGN_OR_RETURN(uint64_t size, dbf_->Size());
  std::string bytes(kDbfFileHeaderSize, '\0');
  size_t got = 0;
  QV_RETURN_IF_ERROR(dbf_->ReadAt(0, bytes.size(), bytes.data(), &got));
  bytes.resize(got);
  size_t need = HeaderBytesNeeded(bytes);
  if (need > got && got == kDbfFileHeaderSize && need <= size) {
    bytes.resize(need);
    QV_RETURN_IF_ERROR(dbf_->ReadAt(0, need, bytes.data(), &got));
    bytes.resize(got);
  }
  QV_ASSIGN_OR_RETURN(header_, ParseHeader(path_, bytes, size));
  // Both counts start equal, since nothing is pending in the append buffer. The count comes from
  // the file size, not from the stored count.
  count_ = file_count_ = header_.CountFromSize(size);
  return Status::OK();
}

// Unlike Open, this does no pack recovery, no share lock, no count repair and no bag opening.
Result<std::unique_ptr<Table>> Table::OnOpenFiles(fs::Env& env, const std::string& path,
                                                  std::unique_ptr<fs::File> dbf,
                                                  std::unique_ptr<MemoFile> memo,
                                                  const TableOpenOptions& options) {
  std::unique_ptr<Table> table(new Table(env, path, options));
  table->dbf_ = std::move(dbf);
  table->memo_ = std::move(memo);
  QV_RETURN_IF_ERROR(table->ReadHeader());
  return table;
}

// The header count is only written, never trusted; an exclusive opener puts
// it right, and cuts a torn record left by a crash.
Status Table::RepairCount(uint64_t size) {
  // end is the offset just past record count_. With header_length 98, record_length 20 and count_
  // 3, end is 158. A size of 158, or 159 ending in kEndOfFile, is a sound tail. Any other tail is
  // cut to 158 and given a fresh end marker, and the header is rewritten even when only the tail
  // was wrong.
  const uint64_t end = RecordOffset(count_ + 1);
  const bool tail_ok = size == end || (size == end + 1 && [&] {
                         char c = 0;
                         size_t got = 0;
                         return dbf_->ReadAt(end, 1, &c, &got).ok() && got == 1 && c == kEndOfFile;
                       }());
  if (header_.stored_count == count_ && tail_ok) return Status::OK();
  if (size > end) QV_RETURN_IF_ERROR(dbf_->Truncate(end));
  QV_RETURN_IF_ERROR(dbf_->WriteAt(end, std::string(1, kEndOfFile)));
  QV_RETURN_IF_ERROR(WriteHeader(count_));
  return dbf_->Sync();
}

// After the write, the stored count matches the one written and the header counts as clean,
// although nothing is synced yet.
Status Table::WriteHeader(uint32_t count) {
  QV_RETURN_IF_ERROR(dbf_->WriteAt(0, EncodeFileHeader(header_, count, today_)));
  header_.stored_count = count;
  header_dirty_ = false;
  return Status::OK();
}

// A linear scan where the first field whose name matches wins.
int Table::FieldIndex(std::string_view name) const {
  for (size_t i = 0; i < header_.fields.size(); ++i) {
    if (SameFieldName(header_.fields[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

Status Table::AddStructuralBag(std::unique_ptr<OrderBag> bag) {
  if (!options_.exclusive || options_.read_only) {
    return Status::InvalidArgument(path_ + ": marking the structural bag needs exclusive use");
  }
  if (structural_) return Status::InvalidArgument(path_ + ": the structural bag is open already");
  // The bag goes to the front because structural_bag, bag_path and CloseOtherBags all read the
  // structural bag from bags_.front().
  bags_.insert(bags_.begin(), std::move(bag));
  structural_ = true;
  return MarkStructuralBag();
}

Status Table::MarkStructuralBag() {
  // When the header needs the flag, it is written to disk at once with the current count.
  if (!structural_ || header_.HasStructuralBag()) return Status::OK();
  if (!options_.exclusive || options_.read_only) {
    return Status::InvalidArgument(path_ + ": marking the structural bag needs exclusive use");
  }
  header_.flags |= kFlagStructuralBag;
  return WriteHeader(count_);
}

std::string Table::bag_path() const { return structural_ ? bags_.front()->Path() : std::string(); }

// The window holds only records already in the file, and the appends follow them. The header comes
// after both, so its count covers the appended records.
Status Table::Flush() {
  if (closed_ || options_.read_only) return Status::OK();
  QV_RETURN_IF_ERROR(FlushWindow());
  QV_RETURN_IF_ERROR(FlushAppends());
  if (header_dirty_) QV_RETURN_IF_ERROR(WriteHeader(count_));
  for (auto& bag : bags_) QV_RETURN_IF_ERROR(bag->Flush());
  return Status::OK();
}

Status Table::Commit() {
  QV_RETURN_IF_ERROR(Flush());
  if (options_.read_only) return Status::OK();
  QV_RETURN_IF_ERROR(dbf_->Sync());
  if (memo_) QV_RETURN_IF_ERROR(memo_->Sync());
  for (auto& bag : bags_) QV_RETURN_IF_ERROR(bag->Sync());
  return Status::OK();
}

// Each bag is synced even after one fails. The first error is returned, and all bags are dropped
// either way.
Status Table::CloseBags() {
  Status first;
  for (auto& bag : bags_) {
    Status s = bag->Sync();
    if (first.ok()) first = s;
  }
  bags_.clear();
  structural_ = false;
  return first;
}

Status Table::CloseOtherBags() {
  Status first;
  // keep is 1 when bags_.front() is the structural bag, which is left open; read-only bags are
  // dropped without a flush.
  const size_t keep = structural_ ? 1 : 0;
  for (size_t i = keep; i < bags_.size(); ++i) {
    Status s = options_.read_only ? Status::OK() : bags_[i]->Flush();
    if (first.ok()) first = s;
  }
  bags_.resize(keep);
  return first;
}

// closed_ makes the destructor's second Close a no-op. A Flush error takes precedence over an
// Unlock error, and the DBF is dropped last.
Status Table::Close() {
  if (closed_) return Status::OK();
  Status status = Flush();
  Status unlocked = Unlock();
  if (status.ok()) status = unlocked;
  bags_.clear();
  structural_ = false;
  memo_.reset();
  dbf_.reset();  // closing releases the share lock (lock rule 6)
  closed_ = true;
  return status;
}

// Pending appends are discarded, not written. The DBF is cut back to its header plus an end marker
// and the count written is 0, after which the memo file and every bag are emptied.
Status Table::Zap() {
  if (!options_.exclusive) return Status::InvalidArgument(path_ + ": zap needs exclusive use");
  if (options_.read_only) return Status::InvalidArgument(path_ + ": table is read-only");
  DropCache();
  append_buf_.clear();
  count_ = file_count_ = 0;
  QV_RETURN_IF_ERROR(dbf_->Truncate(header_.header_length));
  QV_RETURN_IF_ERROR(dbf_->WriteAt(header_.header_length, std::string(1, kEndOfFile)));
  QV_RETURN_IF_ERROR(WriteHeader(0));
  if (memo_) QV_RETURN_IF_ERROR(memo_->Truncate());
  for (auto& bag : bags_) QV_RETURN_IF_ERROR(bag->Zap());
  return Status::OK();
}

// NewHeader rejects a bad field list before any file is touched. The memo file is always the
// ".dbt" sibling with an empty DBT header, created while the DBF's exclusive lock is still held;
// both files close when this returns.
Status Table::Create(fs::Env& env, const std::string& path, const std::vector<FieldSpec>& fields,
                     bool structural_bag, rt::Date today) {
  QV_ASSIGN_OR_RETURN(DbfHeader header, NewHeader(fields, structural_bag));
  if (today.empty()) today = HostToday();
  QV_ASSIGN_OR_RETURN(auto file, CreateExclusive(env, path));
  std::string bytes = EncodeHeader(header, 0, today);
  bytes += kEndOfFile;
  QV_RETURN_IF_ERROR(file->WriteAt(0, bytes));
  if (header.HasMemoFile()) {
    std::string memo_path = SiblingPath(env, path, ".dbt");
    QV_ASSIGN_OR_RETURN(auto memo_file, CreateExclusive(env, memo_path));
    QV_RETURN_IF_ERROR(memo_file->WriteAt(0, MemoFile::EmptyDbtHeader()));
  }
  return Status::OK();
}

Status Table::AdoptFiles(Table& other) {
  // other is flushed first so the adopted files hold everything it buffered.
  QV_RETURN_IF_ERROR(other.Flush());
  // The new files now live under this table's names.
  const std::string memo_name = memo_path();
  if (other.memo_ && !memo_name.empty()) other.memo_->set_path(memo_name);
  // The window, dirty range, append buffer and lock set describe the old files and are forgotten.
  // Setting other.closed_ keeps other's destructor from touching the moved-out files.
  window_n_ = 0;
  dirty_hi_ = 0;
  append_buf_.clear();
  locked_.clear();
  file_locked_ = false;
  dbf_ = std::move(other.dbf_);
  memo_ = std::move(other.memo_);
  header_ = other.header_;
  count_ = file_count_ = other.count_;
  header_dirty_ = false;
  other.closed_ = true;
  return Status::OK();
}

}  // namespace qv::rdd
