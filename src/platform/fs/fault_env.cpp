/*
 * Wraps an Env to inject write and sync faults, read-only folders, a set free space and crashes.
 * Every opened file becomes a FaultFile registered with its FaultEnv. Before the first change to a
 * path since its last sync, the target's content is snapshotted. Crash puts those snapshots back,
 * or removes files that did not exist, and loses every open file.
 */
#include "platform/fs/fault_env.h"

#include <cassert>

#include "platform/fs/detail/host_path.h"

namespace qv::fs {

// A File of a FaultEnv: forwards to the target's file, counting writes and
// syncs. A crash closes the target's file (its locks go with it) and leaves
// this one refusing every call.
class FaultFile : public File {
 public:
  FaultFile(FaultEnv* env, std::unique_ptr<File> base)
      : env_(env), base_(std::move(base)), path_(base_->path()) {
    env_->open_files_.insert(this);
  }
  // The FaultEnv must outlive its files: this destructor reaches env_, and ~FaultEnv asserts that
  // none is left.
  ~FaultFile() override { env_->open_files_.erase(this); }

  // Destroying the target's file releases its locks; this FaultFile stays registered, and every
  // later call fails in Alive.
  void Lose() { base_.reset(); }

  Status ReadAt(uint64_t offset, size_t n, char* buf, size_t* got) override {
    QV_RETURN_IF_ERROR(Alive());
    return base_->ReadAt(offset, n, buf, got);
  }
  Status WriteAt(uint64_t offset, std::string_view data) override {
    QV_RETURN_IF_ERROR(Alive());
    QV_RETURN_IF_ERROR(env_->BeforeWrite(path()));
    return base_->WriteAt(offset, data);
  }
  Result<uint64_t> Size() override {
    QV_RETURN_IF_ERROR(Alive());
    return base_->Size();
  }
  Status Truncate(uint64_t size) override {
    QV_RETURN_IF_ERROR(Alive());
    // Tracked for Crash, but a truncation counts as no write and takes no injected fault.
    env_->Track(path());
    return base_->Truncate(size);
  }
  Status Sync() override {
    QV_RETURN_IF_ERROR(Alive());
    QV_RETURN_IF_ERROR(env_->BeforeSync());
    QV_RETURN_IF_ERROR(base_->Sync());
    env_->unsynced_.erase(path());  // what the file holds now survives a crash
    return Status::OK();
  }
  Status SetShareMode(ShareMode mode) override {
    QV_RETURN_IF_ERROR(Alive());
    return base_->SetShareMode(mode);
  }
  Status LockRange(uint64_t offset, uint64_t len, bool exclusive, bool wait) override {
    QV_RETURN_IF_ERROR(Alive());
    return base_->LockRange(offset, len, exclusive, wait);
  }
  Status UnlockRange(uint64_t offset, uint64_t len) override {
    QV_RETURN_IF_ERROR(Alive());
    return base_->UnlockRange(offset, len);
  }
  const std::string& path() const override { return path_; }

 private:
  Status Alive() const {
    if (base_ == nullptr) return Status::IOError("file lost in a crash: " + path_);
    return env_->Alive();
  }

  FaultEnv* env_;
  std::unique_ptr<File> base_;
  std::string path_;
};

// Fires on the nth call: FailWrite(3, false) gives false, false, true, then false again with
// countdown 0. Sticky keeps it true after firing, and nth <= 0 never fires.
bool FaultEnv::Counter::Hit() {
  if (fired && sticky) return true;
  if (countdown <= 0) return false;
  if (--countdown > 0) return false;
  fired = true;
  return true;
}

void FaultEnv::FailWrite(int nth, bool sticky) { write_fault_ = Counter{nth, sticky, false}; }
void FaultEnv::FailSync(int nth, bool sticky) { sync_fault_ = Counter{nth, sticky, false}; }

void FaultEnv::Track(const std::string& path) {
  if (unsynced_.count(path)) return;
  // First change since the last sync: what is there now is what a crash
  // leaves (nothing, when the file does not exist yet).
  Result<std::string> now = ReadWholeFile(*target(), path);
  // Read through target(), so taking the snapshot is not counted as a write.
  if (now.ok()) {
    unsynced_[path].content = std::move(now).value();
  } else if (now.status().IsNotFound()) {
    unsynced_[path].content = std::nullopt;
  }  // unreadable: the crash leaves it as it is
}

Status FaultEnv::Alive() const {
  return dead_ ? Status::IOError("the process crashed") : Status::OK();
}

Status FaultEnv::BeforeWrite(const std::string& path) {
  Track(path);
  ++writes_;
  // A faulted write leaves the crash countdown unchanged.
  if (write_fault_.Hit()) return Status::IOError("injected write fault: " + path);
  if (crash_countdown_ > 0 && --crash_countdown_ == 0) dead_ = true;  // this write still lands
  return Status::OK();
}

Status FaultEnv::BeforeSync() {
  // This check serves SyncDir, which has none of its own.
  QV_RETURN_IF_ERROR(Alive());
  ++syncs_;
  if (sync_fault_.Hit()) return Status::IOError("injected sync fault");
  return Status::OK();
}

Status FaultEnv::Writable(const std::string& path) const {
  const std::string norm = detail::NormalizeHostPath(path, "/");
  for (const std::string& folder : read_only_) {
    if (detail::IsWithin(norm, detail::NormalizeHostPath(folder, "/")))
      return Status::IOError("read-only file system: " + path);
  }
  return Status::OK();
}

Result<std::unique_ptr<File>> FaultEnv::Open(const std::string& path, OpenMode mode) {
  QV_RETURN_IF_ERROR(Alive());
  // A read-only open skips the read-only check. The create modes snapshot before the target
  // truncates or creates the file; a kReadWrite open is tracked at its first write or truncation.
  if (mode != OpenMode::kRead) QV_RETURN_IF_ERROR(Writable(path));
  if (mode == OpenMode::kCreate || mode == OpenMode::kCreateNew) Track(path);
  QV_ASSIGN_OR_RETURN(std::unique_ptr<File> base, target()->Open(path, mode));
  return std::unique_ptr<File>(new FaultFile(this, std::move(base)));
}

Status FaultEnv::Rename(const std::string& from, const std::string& to) {
  QV_RETURN_IF_ERROR(Alive());
  QV_RETURN_IF_ERROR(Writable(from));
  QV_RETURN_IF_ERROR(Writable(to));
  QV_RETURN_IF_ERROR(target()->Rename(from, to));
  // The snapshot follows the file: any snapshot for to is dropped, and from's, if any, moves to
  // to.
  unsynced_.erase(to);
  if (auto it = unsynced_.find(from); it != unsynced_.end()) {
    unsynced_[to] = it->second;
    unsynced_.erase(it);
  }
  return Status::OK();
}

Status FaultEnv::Remove(const std::string& path) {
  QV_RETURN_IF_ERROR(Alive());
  QV_RETURN_IF_ERROR(Writable(path));
  QV_RETURN_IF_ERROR(target()->Remove(path));
  // Dropped so that Crash neither restores nor removes this path.
  unsynced_.erase(path);
  return Status::OK();
}

Status FaultEnv::RemoveDir(const std::string& path) {
  QV_RETURN_IF_ERROR(Alive());
  QV_RETURN_IF_ERROR(Writable(path));
  return target()->RemoveDir(path);
}

Status FaultEnv::MakeDir(const std::string& path) {
  QV_RETURN_IF_ERROR(Alive());
  QV_RETURN_IF_ERROR(Writable(path));
  return target()->MakeDir(path);
}

Status FaultEnv::SetMTime(const std::string& path, int64_t mtime) {
  QV_RETURN_IF_ERROR(Alive());
  QV_RETURN_IF_ERROR(Writable(path));
  return target()->SetMTime(path, mtime);
}

Result<uint64_t> FaultEnv::FreeSpace(const std::string& path) {
  // A set free_space_ answers for every path, skipping the Alive check.
  if (free_space_) return *free_space_;
  return target()->FreeSpace(path);
}

Status FaultEnv::SyncDir(const std::string& dir) {
  QV_RETURN_IF_ERROR(BeforeSync());
  return target()->SyncDir(dir);
}

FaultEnv::~FaultEnv() { assert(open_files_.empty()); }

Status FaultEnv::Crash() {
  for (FaultFile* file : open_files_) file->Lose();
  // Crash revives the Env, but the files lost here stay unusable.
  dead_ = false;
  crash_countdown_ = 0;
  Status first;
  for (const auto& [path, durable] : unsynced_) {
    Status s = durable.content ? WriteWholeFile(*target(), path, *durable.content, true)
                               : target()->Remove(path);
    // NotFound, such as removing a file already gone, is ignored. Of the other failures only the
    // first is returned, and every snapshot is still tried.
    if (!s.ok() && !s.IsNotFound() && first.ok()) first = s;
  }
  unsynced_.clear();
  return first;
}

}  // namespace qv::fs
