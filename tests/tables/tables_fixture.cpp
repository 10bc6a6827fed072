/*
 * Builds a test workstation and data helpers for the table routines. Workstation wraps a host
 * environment in a FaultEnv, maps drive C onto the test folder through WinFs, and writes
 * script-GUI output to a buffer. It also builds a session on a frozen clock and a Context whose
 * sleeper only counts pauses. Table and UI procedures are registered, plus doubles for MSG,
 * NORMAL_DOWN and ERRMSG. Tests then read what was recorded through msgs_, shell_calls_ and
 * Transcript. FullDrive provides a genuinely full tmpfs where mounting is allowed, and otherwise
 * failing writes. MakeTable and MakeBag build files and reselect the previous area.
 */
#include "tables/tables_fixture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>

#include "platform/rdd/orders.h"
#include "platform/runtime/text.h"
#include "tables/procedures.h"
#include "ui/procedures.h"

namespace qv::tables::testing {

namespace {

// Gives "" for non-strings. The pointer lives only as long as v, so callers copy it into
// std::string at once.
const char* Str(const rt::Value& v) { return v.IsString() ? v.str().c_str() : ""; }

}  // namespace

// Needs a private mount namespace. Making "/" recursively private keeps the tmpfs mount from
// propagating outside. Because of the &&, any failed step leaves mounted_ false, and Fill falls
// back to injected write faults.
FullDrive::FullDrive(const std::string& folder, const std::string& size) : folder_(folder) {
  std::filesystem::create_directories(folder);
  const std::string options = "size=" + size;
  mounted_ = unshare(CLONE_NEWNS) == 0 &&
             mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
             mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

FullDrive::~FullDrive() {
  // MNT_DETACH unmounts lazily, so it succeeds even if a file on the tmpfs is still open.
  if (mounted_) (void)umount2(folder_.c_str(), MNT_DETACH);  // the test's own folder goes next
}

// Fills the tmpfs until only free_bytes remain for unprivileged writers. For example, 1 MiB
// available with free_bytes 0 writes 256 blocks of 4096 bytes. The loop stops early on a short or
// failed write.
void FullDrive::Fill(Workstation& w, uint64_t free_bytes) {
  if (!mounted_) {
    w.faults().FailWrite(1, true);
    return;
  }
  struct statvfs fs_info {};
  ASSERT_EQ(statvfs(folder_.c_str(), &fs_info), 0);
  const uint64_t available = static_cast<uint64_t>(fs_info.f_bavail) * fs_info.f_frsize;
  // Guards against unsigned wrap-around when less than free_bytes is available.
  uint64_t left = available > free_bytes ? available - free_bytes : 0;
  const int fd = open((folder_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  const std::string block(4096, 'f');
  while (left > 0) {
    const ssize_t n = write(fd, block.data(), std::min<uint64_t>(left, block.size()));
    if (n <= 0) break;
    left -= static_cast<uint64_t>(n);
  }
  close(fd);
}

void FullDrive::Free(Workstation& w) {
  // Clears the fault and removes the filler, so it works whichever mode the constructor fell into.
  w.faults().FailWrite(0);
  std::filesystem::remove(folder_ + "/filler");
}

void MakeDataFolders(const std::string& root) {
  std::filesystem::create_directories(root + "/data/1.co");
}

// When c_root is given, drive C maps there and the current folder is root relative to it plus
// "/data". For example, c_root "/" with root "/t/x" gives "t/x/data", and c_root "/t" gives
// "x/data". This assumes root lies under c_root.
Workstation::Workstation(const std::string& root, const std::string& term_no, bool multi_user,
                         const std::string& c_root)
    : root_(root),
      gui_(gui::GuiOptions{}, gui::ScriptOptions{&out_, true, nullptr}),
      env_(fs::NewHostEnv()),
      faults_(std::make_unique<fs::FaultEnv>(env_.get())),
      session_(rt::Clock::Frozen(rt::Date::FromYmd(2026, 3, 4), 13 * 3600 + 5 * 60 + 9)) {
  MakeDataFolders(root);
  fs::DriveMap map;
  map.roots['C'] = c_root.empty() ? root : c_root;
  map.current = 'C';
  map.current_dir =
      c_root.empty() ? "data" : root.substr(c_root == "/" ? 1 : c_root.size() + 1) + "/data";
  fs_ = std::make_unique<fs::WinFs>(*faults_, map);
  gui_.SetNotesInstant(true);
  session_.SetErrorHandler(&gui_);
  ctx_ = std::make_unique<Context>(session_, *fs_, gui_);
  // Replaces real sleeping. Each pause raises pauses_, which is never reset, and the hook receives
  // the running count.
  ctx_->set_sleeper([this](std::chrono::milliseconds) {
    ++pauses_;
    if (on_pause_) on_pause_(pauses_);
  });
  ui::RegisterUiProcedures(session_.procedures(), gui_);
  RegisterTableProcedures(*ctx_);

  // Test double of the shell's MSG: records, answers questions from the
  // queue (else by their default), shows nothing.
  session_.procedures().Register("MSG", [this](rt::Session&, std::span<rt::Value> a) -> rt::Value {
    MsgCall call;
    call.number = a.size() > 0 && a[0].IsNumber() ? static_cast<int>(a[0].num()) : 0;
    call.text = a.size() > 1 ? Str(a[1]) : "";
    call.mode = a.size() > 2 ? Str(a[2]) : "";
    call.question = a.size() > 3 ? Str(a[3]) : "";
    msgs_.push_back(call);
    if (call.mode != "T") return rt::Value();
    if (!msg_answers_.empty()) {
      std::string answer = msg_answers_.front();
      msg_answers_.pop_front();
      return rt::Value(answer);
    }
    return rt::Value(call.question == "Y" ? "Y" : "N");
  });
  for (const char* name : {"NORMAL_DOWN", "ERRMSG"}) {
    // name points to a string literal, so capturing the pointer stays valid. NORMAL_DOWN also sets
    // the exit code to 0, and both doubles return true.
    session_.procedures().Register(name, [this, name](rt::Session& s, std::span<rt::Value>) {
      shell_calls_.push_back(name);
      if (std::string(name) == "NORMAL_DOWN") s.settings().exit_code = 0;
      return rt::Value(true);
    });
  }

  // XXCO is the company prefix that USIT('inven', XXCO) puts before the table name. XXVMLTUSR is
  // "YES" or empty, and XXVSTATUS starts as 13 blanks, matching the status-string layout. RESOURCE
  // is declared without a value.
  session_.DeclarePublic("XXCO") = rt::Value("1.co\\");
  session_.DeclarePublic("XXVCO") = rt::Value("1.co\\");
  session_.DeclarePublic("XXVTERMNO") = rt::Value(term_no);
  session_.DeclarePublic("XXVMLTUSR") = rt::Value(multi_user ? "YES" : "");
  session_.DeclarePublic("XXVDEAD") = rt::Value::Int(1);
  session_.DeclarePublic("DEBUGGER") = rt::Value(true);
  session_.DeclarePublic("XXVREADIT") = rt::Value(true);
  session_.DeclarePublic("XXVSTATUS") = rt::Value(std::string(13, ' '));
  session_.DeclarePublic("RESOURCE");
}

std::vector<std::string> Workstation::MsgTexts() const {
  std::vector<std::string> texts;
  for (const MsgCall& m : msgs_) texts.push_back(m.text);
  return texts;
}

// Keeps the output lines whose first field is exactly event, because of the tab. For example,
// "NOTE" matches "NOTE\tAlert\t..." but not "NOTES\t...".
std::vector<std::string> Workstation::Transcript(const std::string& event) const {
  std::vector<std::string> lines;
  std::istringstream in(out_.str());
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(event + "\t", 0) == 0) lines.push_back(line);
  }
  return lines;
}

namespace {

// Opens table exclusively in a new area under alias; the area stays selected.
void OpenExclusive(Workstation& w, const std::string& table, const char* alias) {
  rdd::UseArgs use;
  use.file = table;
  use.alias = alias;
  use.new_area = true;
  // Opened exclusive, so rows can be appended and orders built without taking locks.
  use.shared = false;
  ASSERT_TRUE(w.ws().Use(use).ok()) << table;
}

}  // namespace

// Opens table in a new area and requires a file lock to be granted. The area stays open and
// selected, holding the lock.
void HoldFileLock(Workstation& w, const std::string& table) {
  rdd::UseArgs use;
  use.file = table;
  use.new_area = true;
  ASSERT_TRUE(w.ws().Use(use).ok()) << table;
  Result<bool> locked = w.ws().Area()->FLock();
  ASSERT_TRUE(locked.ok() && *locked);
}

// Resolves the xBase name to a host path and creates the file. With no rows it returns without
// opening. Otherwise it appends each row, putting values by 1-based field position, closes the
// area and reselects the previous one. A failed ASSERT returns from this helper only, which is why
// callers wrap it in ASSERT_NO_FATAL_FAILURE.
void MakeTable(Workstation& w, const std::string& name, const std::vector<rdd::FieldSpec>& fields,
               const std::vector<std::vector<rt::Value>> rows) {
  Result<std::string> host = w.ws().Resolve(name);
  ASSERT_TRUE(host.ok()) << host.status().ToString();
  ASSERT_TRUE(rdd::Table::Create(w.ctx().env(), *host, fields).ok());
  if (rows.empty()) return;
  const int before = w.ws().current();
  OpenExclusive(w, name, "MAKETABLE");
  rdd::WorkArea* area = w.ws().Area();
  for (const auto& row : rows) {
    ASSERT_TRUE(area->Append().ok());
    for (size_t i = 0; i < row.size(); ++i) {
      ASSERT_TRUE(area->Put(static_cast<int>(i + 1), row[i]).ok());
    }
  }
  ASSERT_TRUE(w.ws().CloseArea().ok());
  (void)w.ws().SelectArea(before);
}

// Opens table exclusively, resolves bag with the order-bag extension, and creates an order with
// key as its key expression. It then closes the table and reselects the previous area.
void MakeBag(Workstation& w, const std::string& table, const std::string& bag,
             const std::string& key) {
  const int before = w.ws().current();
  OpenExclusive(w, table, "MAKEBAG");
  Result<std::string> host = w.ws().Resolve(bag, rdd::kOrderBagExt);
  ASSERT_TRUE(host.ok());
  rdd::OrderSpec spec;
  spec.key_text = key;
  ASSERT_TRUE(rdd::OrderCreate(*w.ws().Area(), *host, spec, {}).ok());
  ASSERT_TRUE(w.ws().CloseArea().ok());
  (void)w.ws().SelectArea(before);
}

}  // namespace qv::tables::testing
