/*
 * Packs a table by writing its live records, their memos and its structural bag beside the
 * originals under new-file names, then renaming them over the originals so that a crash can be
 * recovered. Pack builds the new files and writes a swap list of new and old name pairs ending in
 * an "end" line. It then renames the pairs in, has the open table and bag adopt the new files,
 * removes the list and rebuilds any other open bags. RecoverInterruptedPack settles what a crash
 * left: a complete list is rolled forward by finishing the renames, and anything less is rolled
 * back by removing the new files. Writing the list is the point at which the pack commits.
 */
#include "platform/rdd/pack.h"

#include <utility>
#include <vector>

#include "platform/rdd/field_codec.h"

namespace qv::rdd {
namespace {

struct SwapPair {
  std::string new_path;
  std::string old_path;
};

// Returns the part after the last slash, or the whole path when it has none. The swap list stores
// only these names, and recovery rejoins them to the table's folder.
std::string NameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Pack rule (2): the live records and their memos into the new files.
Status WriteBeside(Table& table, fs::File& dbf, MemoFile* memo) {
  const DbfHeader& h = table.header();
  std::string header(h.header_length, '\0');
  size_t got = 0;
  QV_RETURN_IF_ERROR(table.dbf_file().ReadAt(0, header.size(), header.data(), &got));
  QV_ASSIGN_OR_RETURN(uint32_t count, table.RecordCount());
  std::string out;
  uint32_t live = 0;
  uint64_t at = h.header_length;
  for (uint32_t recno = 1; recno <= count; ++recno) {
    QV_ASSIGN_OR_RETURN(std::string_view image, table.ReadRecord(recno));
    // Deleted records are dropped, so the live ones are renumbered. With five records of which 2
    // and 4 are deleted, records 1, 3 and 5 become 1, 2 and 3, and live ends at 3.
    if (image[0] == kRecordDeleted) continue;
    // A copy is needed because PutMemoBlock rewrites the memo pointer inside the record. The view
    // from ReadRecord is not written to.
    std::string record(image);
    for (const FieldInfo& f : h.fields) {
      if (f.type != FieldType::kMemo || !memo) continue;
      QV_ASSIGN_OR_RETURN(std::string text, table.ReadMemo(f, record));
      QV_ASSIGN_OR_RETURN(uint32_t block, memo->Append(text, /*terminators=*/1));
      PutMemoBlock(f, block, record.data());
    }
    out += record;
    ++live;
    // Writes in batches of about 1 MiB so that memory does not grow with the table.
    if (out.size() >= (1u << 20)) {
      QV_RETURN_IF_ERROR(dbf.WriteAt(at, out));
      at += out.size();
      out.clear();
    }
  }
  out += kEndOfFile;
  QV_RETURN_IF_ERROR(dbf.WriteAt(at, out));
  // Only the fixed file header is re-encoded, with the live count and today's date. The field
  // descriptors keep the bytes read from the old file.
  header.replace(0, kDbfFileHeaderSize, EncodeFileHeader(h, live, table.today()));
  QV_RETURN_IF_ERROR(dbf.WriteAt(0, header));
  QV_RETURN_IF_ERROR(dbf.Sync());
  if (memo) QV_RETURN_IF_ERROR(memo->Sync());
  return Status::OK();
}

// Pack rule (3).
Status WriteSwapList(fs::Env& env, const std::string& dbf_path,
                     const std::vector<SwapPair>& pairs) {
  std::string text;
  for (const SwapPair& p : pairs) text += NameOf(p.new_path) + "\t" + NameOf(p.old_path) + "\n";
  text += "end\n";
  const std::string temp = dbf_path + kPackListTempSuffix;
  // The list is written whole to a temp name, synced and then renamed. Recovery therefore sees
  // either no list or one that was written in full, and the folder sync makes the rename durable.
  QV_RETURN_IF_ERROR(fs::WriteWholeFile(env, temp, text, /*sync=*/true));
  QV_RETURN_IF_ERROR(env.Rename(temp, dbf_path + kPackListSuffix));
  return env.SyncDir(FolderOf(dbf_path));
}

// Pack rule (4); also the roll forward of rule (6).
Status SwapIn(fs::Env& env, const std::string& folder, const std::vector<SwapPair>& pairs) {
  for (const SwapPair& p : pairs) {
    // Skipping pairs whose new file is already gone lets this run again after a crash partway
    // through without failing on a rename that already happened.
    if (!env.Stat(p.new_path).ok()) continue;  // renamed before a crash
    QV_RETURN_IF_ERROR(env.Rename(p.new_path, p.old_path));
  }
  return env.SyncDir(folder);
}

void RemoveQuietly(fs::Env& env, const std::string& path) { (void)env.Remove(path); }

}  // namespace

// For example, "a/b.dbf" gives "a", "/b.dbf" gives "/" and "b.dbf" gives ".".
std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

Status Pack(Table& table) {
  if (!table.exclusive() || table.read_only()) {  // rule (1)
    return Status::InvalidArgument(table.path() + ": pack needs exclusive use");
  }
  fs::Env& env = table.env();
  OrderBag* bag = table.structural_bag();
  // A bag flagged in the header but not open would not be rebuilt, and its tags would then point
  // at the old record numbers.
  if (!bag && table.header().HasStructuralBag() &&
      env.Stat(SiblingPath(env, table.path(), ".cdx")).ok()) {
    return Status::NotSupported(table.path() + ": its index bag is not open to be rebuilt");
  }
  // The new memo file always starts from an empty dBase III header, so only that memo kind can be
  // rewritten here.
  if (table.memo() && table.memo()->kind() != MemoKind::kDbt3) {
    return Status::NotSupported(table.path() + ": pack rewrites only dBase III memo files");
  }
  QV_RETURN_IF_ERROR(table.Flush());

  const std::string dbf_path = table.path();
  std::vector<SwapPair> pairs;  // DBF last (rule 4)
  const std::string memo_path = table.memo_path();
  std::unique_ptr<MemoFile> memo;
  std::unique_ptr<fs::File> bag_file;
  // pairs never holds the DBF's own new file at this point, so that file is removed separately.
  auto cleanup = [&] {
    for (const SwapPair& p : pairs) RemoveQuietly(env, p.new_path);
    RemoveQuietly(env, dbf_path + kPackNewSuffix);
  };
  // The lambda is called at once so that an early return from any step lands in the single cleanup
  // below.
  auto result = [&]() -> Result<std::unique_ptr<Table>> {
    QV_ASSIGN_OR_RETURN(auto dbf, CreateExclusive(env, dbf_path + kPackNewSuffix));
    if (!memo_path.empty()) {
      pairs.push_back({memo_path + kPackNewSuffix, memo_path});
      QV_ASSIGN_OR_RETURN(auto memo_file, CreateExclusive(env, pairs.back().new_path));
      QV_RETURN_IF_ERROR(memo_file->WriteAt(0, MemoFile::EmptyDbtHeader()));
      QV_ASSIGN_OR_RETURN(memo, MemoFile::Open(std::move(memo_file), MemoKind::kDbt3, false));
    }
    QV_RETURN_IF_ERROR(WriteBeside(table, *dbf, memo.get()));
    TableOpenOptions options;
    options.exclusive = true;
    options.today = table.today();
    options.memory_budget = table.memory_budget();
    QV_ASSIGN_OR_RETURN(auto packed, Table::OnOpenFiles(env, dbf_path + kPackNewSuffix,
                                                        std::move(dbf), std::move(memo), options));
    if (bag) {
      // The bag is built against the packed table so that its tags carry the new record numbers.
      pairs.push_back({bag->Path() + kPackNewSuffix, bag->Path()});
      QV_ASSIGN_OR_RETURN(bag_file, bag->BuildBeside(*packed, pairs.back().new_path));
    }
    return packed;
  }();
  if (!result.ok()) {
    cleanup();
    return result.status();
  }
  pairs.push_back({dbf_path + kPackNewSuffix, dbf_path});
  Status listed = WriteSwapList(env, dbf_path, pairs);  // rule (3)
  if (!listed.ok()) {
    RemoveQuietly(env, dbf_path + kPackListSuffix);
    RemoveQuietly(env, dbf_path + kPackListTempSuffix);
    cleanup();
    return listed;
  }
  QV_RETURN_IF_ERROR(SwapIn(env, FolderOf(dbf_path), pairs));  // rule (4)
  QV_RETURN_IF_ERROR(table.AdoptFiles(**result));              // rule (5)
  if (bag) QV_RETURN_IF_ERROR(bag->Adopt(std::move(bag_file)));
  // Not synced: a list that outlives a crash names only files already
  // renamed in, so the next open's recovery finds nothing to do but remove it.
  QV_RETURN_IF_ERROR(env.Remove(dbf_path + kPackListSuffix));
  // Other open bags are not part of the swap: each is rebuilt afterwards
  // (beside and renamed in, as every rebuild is).
  for (const auto& other : table.bags()) {
    // Other bags are rebuilt against the table after it has adopted the packed files.
    if (other.get() != bag) QV_RETURN_IF_ERROR(other->Rebuild(table));
  }
  return Status::OK();
}

Status RecoverInterruptedPack(fs::Env& env, const std::string& dbf_path) {
  const std::string list_path = dbf_path + kPackListSuffix;
  const bool listed = env.Stat(list_path).ok();
  if (!listed && !env.Stat(dbf_path + kPackNewSuffix).ok() &&
      !env.Stat(dbf_path + kPackListTempSuffix).ok()) {
    return Status::OK();
  }
  auto dbf = env.Open(dbf_path, fs::OpenMode::kReadWrite);
  // If the table cannot be opened here, recovery does nothing.
  if (!dbf.ok()) return Status::OK();  // the open itself will report it
  Status held = (*dbf)->SetShareMode(fs::ShareMode::kExclusive);
  // While another process holds the table exclusively, its files are left untouched.
  if (held.IsLockBusy()) return Status::OK();  // the packer is still at work
  QV_RETURN_IF_ERROR(held);
  const std::string folder = FolderOf(dbf_path);
  std::vector<SwapPair> pairs;
  bool complete = false;
  if (listed) {
    QV_ASSIGN_OR_RETURN(std::string text, fs::ReadWholeFile(env, list_path));
    size_t pos = 0;
    while (pos < text.size()) {
      size_t eol = text.find('\n', pos);
      if (eol == std::string::npos) break;
      std::string line = text.substr(pos, eol - pos);
      pos = eol + 1;
      if (line == "end") {
        // The list counts as complete only when "end" is its final line. A line with no tab, or a
        // last line with no newline, stops the parse early and leads to a roll back.
        complete = pos == text.size();
        break;
      }
      size_t tab = line.find('\t');
      if (tab == std::string::npos) break;
      pairs.push_back({folder + "/" + line.substr(0, tab), folder + "/" + line.substr(tab + 1)});
    }
  }
  if (complete) {
    QV_RETURN_IF_ERROR(SwapIn(env, folder, pairs));
  } else {
    // Roll back: the new files are every ".pk-new" sibling of the table.
    const std::string base = NameOf(dbf_path);
    const std::string stem = base.substr(0, base.find_last_of('.'));
    QV_ASSIGN_OR_RETURN(auto entries, env.List(folder));
    const std::string suffix = kPackNewSuffix;
    for (const fs::DirEntry& e : entries) {
      // A name counts as a leftover when it starts with the table's stem and a dot and ends with
      // the new-file suffix. The table's own new DBF is excluded here and removed later.
      bool ours = e.name.size() > suffix.size() &&
                  e.name.compare(0, stem.size() + 1, stem + ".") == 0 &&
                  e.name.compare(e.name.size() - suffix.size(), suffix.size(), suffix) == 0;
      if (ours && e.name != base + kPackNewSuffix) RemoveQuietly(env, folder + "/" + e.name);
    }
    RemoveQuietly(env, dbf_path + kPackListTempSuffix);
    // The new DBF is removed last because its presence triggers recovery. A crash in the middle of
    // the roll back is then retried at the next open.
    RemoveQuietly(env, dbf_path + kPackNewSuffix);  // last: it marks leftovers
  }
  // The list is removed only after the renames or removals, so a crash before this line simply
  // repeats the same recovery.
  if (listed) QV_RETURN_IF_ERROR(env.Remove(list_path));
  return env.SyncDir(folder);
}

}  // namespace qv::rdd
