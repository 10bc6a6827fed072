// The re-index command on a company whose largest table, inven, has
// 1,000,000 records (one in ten deleted), headless, beside the engine's own
// pack and index builds of the same table in the same run:
//   EnginePackAndIndex  Pack + the table's two bags built by OrderCreate
//   ReindexInven        MSB_F choosing inven in the selection list
//   ReindexCompany      MSB_F of every data file ("Y"); the other tables
//                       hold a few records
// Each iteration starts from the same copy of the company folder (not timed).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

#include "app/registration.h"
#include "media_tree.h"
#include "platform/gui/script/script_gui.h"
#include "platform/rdd/orders.h"
#include "platform/rdd/pack.h"
#include "platform/rdd/workspace.h"
#include "platform/runtime/procedures.h"
#include "shell/startup/fonts.h"
#include "shell/startup/session_vars.h"
#include "tables/context.h"

namespace qv {
namespace {

namespace stdfs = std::filesystem;

// Fill marks every tenth of these records deleted, so inven holds 900,000 live records and 100,000
// deleted ones.
constexpr int kRecords = 1000000;

// One headless session over the media built in a temporary folder.
struct Company {
  // The steps run in a fixed order: the media tree, drive C, the drive map, the GUI, the session,
  // the context and its procedures, MSC, Fill and finally the copy to base. Base therefore holds
  // the filled table that every Restore brings back. The constructor aborts if the media tree
  // cannot be built.
  Company() {
    root = (stdfs::temp_directory_path() / "qv-reindex-bench").string();
    stdfs::remove_all(root);
    stdfs::create_directories(root + "/c");
    env = fs::NewHostEnv();
    if (!media::BuildTree(*env, std::string(QV_MEDIA_DIR) + "/cd", root + "/cd",
                          rt::Date::FromYmd(2026, 12, 11))
             .ok()) {
      std::abort();
    }
    (void)fs::PrepareDriveC(*env, root + "/c", "C:\\WINDOWS");
    fs::DriveMap map;
    map.roots = {{'C', root + "/c"}, {'D', root + "/cd"}};
    map.current = 'D';
    // With D current at QUORVA~1, the session's relative paths land under root + "/cd/QUORVA~1",
    // the same folder Folder() and InvenItem read.
    map.current_dir = "QUORVA~1";
    win_fs = std::make_unique<fs::WinFs>(*env, map);
    gui = std::make_unique<gui::ScriptGui>(gui::GuiOptions{},
                                           gui::ScriptOptions{nullptr, true, nullptr});
    gui->SetNotesInstant(true);
    session.SetErrorHandler(gui.get());
    ctx = std::make_unique<tables::Context>(session, *win_fs, *gui);
    shell::CreateFirstVariables(session);
    shell::CreateFonts(session);
    shell::CreateRemainingVariables(session, [](const char*) -> const char* { return nullptr; });
    app::RegisterAllProcedures(*ctx, shell::StartupOptions{});
    // FT_MKDIR is registered only when RegisterAllProcedures did not supply it. It reads a[0], so
    // callers must pass at least one argument, and it returns whether MakeDir succeeded.
    if (!session.procedures().Contains("FT_MKDIR")) {
      session.procedures().Register("FT_MKDIR", [this](rt::Session&, std::span<rt::Value> a) {
        return rt::Value(win_fs->MakeDir(a[0].str()).ok());
      });
    }
    // ID is "6", and Folder() reads the company folder 6.co.
    session.DeclarePublic("ID") = rt::Value("6");
    session.DeclarePublic("XXVDATE") = rt::Value(rt::Date::FromYmd(2026, 3, 15));
    rt::Call(session, "MSC", {});
    Fill();
    stdfs::copy(Folder(), root + "/base", stdfs::copy_options::recursive);
  }
  ~Company() {
    (void)ctx->workspace().CloseAll();
    stdfs::remove_all(root);
  }

  std::string Folder() const { return root + "/cd/QUORVA~1/6.co"; }

  // Fill opens inven exclusively in its own workspace, not the context's. The key uses int64
  // arithmetic because 1,000,000 * 7919 overflows int32. For example, i = 10 gives 79190 % 50000 =
  // 29190, so the key is "ITEM29190"; the date cycles through 365 days and field 3 cycles 0..99.
  void Fill() {
    rdd::Workspace ws(*env);
    rdd::UseArgs use;
    use.file = Folder() + "/inven.dbf";
    use.shared = false;
    if (!ws.Use(use).ok()) std::abort();
    rdd::WorkArea& a = *ws.Area();
    const rt::Date first = rt::Date::FromYmd(2026, 1, 1);
    for (int i = 1; i <= kRecords; ++i) {
      (void)a.Append();
      (void)a.Put(1, rt::Value("ITEM" + std::to_string((int64_t{i} * 7919) % 50000)));
      (void)a.Put(2, rt::Value(rt::Date::FromJulian(first.julian() + i % 365)));
      (void)a.Put(3, rt::Value::Int(i % 100));
      // Delete marks the record just appended, so records 10, 20, 30 and so on are deleted.
      if (i % 10 == 0) (void)a.Delete();
    }
    (void)ws.CloseAll();
  }

  // The context's areas are closed first, so no open table still points into the folder being
  // replaced.
  void Restore() {
    (void)ctx->workspace().CloseAll();
    stdfs::remove_all(Folder());
    stdfs::copy(root + "/base", Folder(), stdfs::copy_options::recursive);
  }

  std::string root;
  std::unique_ptr<fs::Env> env;
  std::unique_ptr<fs::WinFs> win_fs;
  // The session clock is frozen at 9 * 3600 seconds past midnight.
  rt::Session session{rt::Clock::Frozen(rt::Date::FromYmd(2026, 12, 11), 9 * 3600)};
  std::unique_ptr<gui::ScriptGui> gui;
  // ctx is declared last, so it is destroyed before the session, win_fs and gui it holds
  // references to.
  std::unique_ptr<tables::Context> ctx;
};

// The company is built once, on first use, outside any timed loop, and all three benchmarks share
// it.
Company& TheCompany() {
  static Company company;
  return company;
}

void EnginePackAndIndex(benchmark::State& state) {
  Company& c = TheCompany();
  for (auto _ : state) {
    state.PauseTiming();
    c.Restore();
    state.ResumeTiming();
    rdd::Workspace ws(*c.env);
    rdd::UseArgs use;
    use.file = c.Folder() + "/inven.dbf";
    use.shared = false;
    if (!ws.Use(use).ok()) std::abort();
    rdd::WorkArea& a = *ws.Area();
    if (!rdd::Pack(a.table()).ok()) std::abort();
    // Two bags are built: inven keyed by item then date, and invendt keyed by date then item.
    for (const auto& [bag, key] : {std::pair{"inven", "inven_keyd+dtos(inven_date)"},
                                   std::pair{"invendt", "dtos(inven_date)+inven_keyd"}}) {
      rdd::OrderSpec spec;
      spec.key_text = key;
      if (!rdd::OrderCreate(a, c.Folder() + "/" + bag + ".cdx", spec, nullptr).ok()) std::abort();
    }
    (void)ws.CloseAll();
  }
}

// "select N": inven's position among the dictionary's first rows with a
// bag, as the selection list shows them.
std::string InvenItem(Company& c) {
  rdd::Workspace ws(*c.env);
  rdd::UseArgs use;
  use.file = c.root + "/cd/QUORVA~1/filedict.dbf";
  if (!ws.Use(use).ok()) std::abort();
  rdd::WorkArea& a = *ws.Area();
  int n = 0;
  for ((void)a.GoTop(); !a.Eof(); (void)a.Skip(1)) {
    // Only rows of class M or Y with a non-blank FDINDEX are counted; a blank or empty FDINDEX is
    // skipped.
    const std::string cls = a.Get("FDBACKUP").value().str();
    if ((cls != "M" && cls != "Y") ||
        a.Get("FDINDEX").value().str().find_first_not_of(' ') == std::string::npos) {
      continue;
    }
    ++n;
    // The trailing space in "inven " keeps names such as invendt from matching.
    if (a.Get("FDFILE").value().str().rfind("inven ", 0) == 0) return "select " + std::to_string(n);
  }
  // If no row matches, the benchmark cannot choose inven, so it aborts.
  std::abort();
}

void ReindexInven(benchmark::State& state) {
  Company& c = TheCompany();
  for (auto _ : state) {
    state.PauseTiming();
    c.Restore();
    // MSB_F consumes the queued answers in order: first the selection, then "ok". InvenItem's
    // table read stays outside the timing.
    c.gui->answers().Push(gui::ParseAnswer(InvenItem(c)).value());
    c.gui->answers().Push(gui::ParseAnswer("ok").value());
    // With ALLFLAG "N", MSB_F asks for a selection, which the queued answers supply.
    c.session.DeclarePublic("ALLFLAG") = rt::Value("N");
    state.ResumeTiming();
    rt::Call(c.session, "MSB_F", {});
  }
}

void ReindexCompany(benchmark::State& state) {
  Company& c = TheCompany();
  for (auto _ : state) {
    state.PauseTiming();
    c.Restore();
    // With ALLFLAG "Y", no selection is asked for, so nothing is queued.
    c.session.DeclarePublic("ALLFLAG") = rt::Value("Y");
    state.ResumeTiming();
    rt::Call(c.session, "MSB_F", {});
  }
}

// Each benchmark runs three iterations and measures wall-clock time, so waiting on file I/O
// counts.
BENCHMARK(EnginePackAndIndex)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(ReindexInven)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(ReindexCompany)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace qv
