/*
 * Test fixture for the company routines. It builds the sample media, or takes a folder already
 * built, maps drive C to a prepared Windows folder and drive D to the media with QUORVA~1 as the
 * current folder, and wires a Gui, a tables context and the full procedure set into one session.
 * Without a Gui it uses a script Gui that writes to a transcript, which Lines filters. The free
 * helpers open table files directly through the table layer with CDX bags, each with a fresh host
 * Env of its own, to read, append, generate and check rows apart from the fixture's session.
 */
#include "company_fixture.h"

#include <gtest/gtest.h>

#include <random>

#include "app/registration.h"
#include "company/table_steps.h"
#include "media_tree.h"
#include "platform/rdd/cdx/cdx_bag.h"
#include "platform/rdd/cdx_order_bag.h"
#include "platform/rdd/check.h"
#include "platform/rdd/table.h"
#include "platform/rdd/work_area.h"
#include "platform/runtime/procedures.h"
#include "shell/startup/fonts.h"
#include "shell/startup/session_vars.h"

namespace qv::company::testing {

namespace {

constexpr int kYear = 2026;

// An exclusive open is read-write, while any other open is read-only. A failed open is reported as
// a test failure and yields null. Every area uses the alias "T".
std::unique_ptr<rdd::WorkArea> OpenArea(fs::Env& env, const std::string& path, bool exclusive,
                                        const rdd::EngineSettings* settings) {
  static const rdd::BagOpener kOpener = rdd::CdxBagOpener();
  rdd::TableOpenOptions options;
  options.exclusive = exclusive;
  options.read_only = !exclusive;
  options.bag_opener = &kOpener;
  auto table = rdd::Table::Open(env, path, options);
  EXPECT_TRUE(table.ok()) << path << ": " << table.status().ToString();
  if (!table.ok()) return nullptr;
  return std::make_unique<rdd::WorkArea>(std::move(table).value(), "T", settings);
}

const rdd::EngineSettings kSettings;

}  // namespace

// A missing field, or one of the wrong type, reads as "" from Text and as 0 from Num.
std::string Record::Text(const std::string& field) const {
  auto it = fields.find(field);
  return it != fields.end() && it->second.IsString() ? it->second.str() : std::string();
}

double Record::Num(const std::string& field) const {
  auto it = fields.find(field);
  return it != fields.end() && it->second.IsNumber() ? it->second.num() : 0;
}

CompanyFixture::CompanyFixture(gui::Gui* gui, const std::string& media_folder, fs::Env* env)
    : media(media_folder.empty() ? dir.Sub("cd") : media_folder),
      gui_(gui),
      host_(fs::NewHostEnv()),
      env_(env != nullptr ? env : host_.get()),
      session_(rt::Clock::Frozen(rt::Date::FromYmd(kYear, 12, 11), 9 * 3600)) {
  // The media tree is built only when the caller gave no folder.
  if (media_folder.empty()) {
    EXPECT_TRUE(media::BuildTree(*env_, std::string(QV_MEDIA_DIR) + "/cd", media,
                                 rt::Date::FromYmd(kYear, 12, 11))
                    .ok());
  }
  data = media + "/QUORVA~1";
  EXPECT_TRUE(env_->MakeDir(dir.Sub("c")).ok());
  EXPECT_TRUE(fs::PrepareDriveC(*env_, dir.Sub("c"), "C:\\WINDOWS").ok());
  fs::DriveMap map;
  map.roots = {{'C', dir.Sub("c")}, {'D', media}};
  map.current = 'D';
  map.current_dir = "QUORVA~1";
  fs_ = std::make_unique<fs::WinFs>(*env_, map);
  // Without a caller's Gui, a script Gui records into transcript_ and shows notes instantly, so
  // tests do not wait on them.
  if (gui_ == nullptr) {
    script_ = std::make_unique<gui::ScriptGui>(gui::GuiOptions{},
                                               gui::ScriptOptions{&transcript_, true, nullptr});
    script_->SetNotesInstant(true);
    gui_ = script_.get();
  }
  session_.SetErrorHandler(gui_);
  ctx_ = std::make_unique<tables::Context>(session_, *fs_, *gui_);
  // A sleeper that returns at once, so waits in the routines cost no time.
  ctx_->set_sleeper([](std::chrono::milliseconds) {});
  // The first variables, then the fonts, then the rest. The lookup passed last finds nothing for
  // any name.
  shell::CreateFirstVariables(session_);
  shell::CreateFonts(session_);
  shell::CreateRemainingVariables(session_, [](const char*) -> const char* { return nullptr; });
  app::RegisterAllProcedures(*ctx_, shell::StartupOptions{});
  // The installer's folder routine, until its own is registered.
  if (!session_.procedures().Contains("FT_MKDIR")) {
    session_.procedures().Register("FT_MKDIR", [this](rt::Session&, std::span<rt::Value> args) {
      const rt::Value& path = rt::ArgAt(args, 0);
      return rt::Value(path.IsString() && fs_->MakeDir(path.str()).ok());
    });
  }
}

// Any tables still open are closed at teardown, and a failure is ignored.
CompanyFixture::~CompanyFixture() { (void)ctx_->workspace().CloseAll(); }

void CompanyFixture::SetUpCompany(const std::string& code, rt::Date working_date) {
  // MSC reads the company code from ID and the working date from XXVDATE, so both are set before
  // the call.
  session_.DeclarePublic("ID") = rt::Value(code);
  session_.DeclarePublic("XXVDATE") = rt::Value(working_date);
  rt::Call(session_, "MSC", {});
}

void CompanyFixture::Reindex(const std::string& mode) {
  session_.DeclarePublic("ALLFLAG") = rt::Value(mode);
  rt::Call(session_, "MSB_F", {});
}

std::vector<std::string> CompanyFixture::Lines(const std::string& event) const {
  std::vector<std::string> lines;
  std::istringstream in(transcript_.str());
  std::string line;
  while (std::getline(in, line)) {
    // Keeps lines that begin with the event followed by a tab. An empty event keeps every line.
    if (event.empty() || line.rfind(event + "\t", 0) == 0) lines.push_back(line);
  }
  return lines;
}

std::vector<Record> ReadTable(const std::string& path) {
  std::unique_ptr<fs::Env> env = fs::NewHostEnv();
  std::vector<Record> records;
  auto area = OpenArea(*env, path, false, &kSettings);
  if (!area) return records;
  const uint32_t count = area->RecCount().value_or(0);
  // Records are read in physical order 1 to count, deleted ones included with their flag. A field
  // that cannot be read is stored as an empty value.
  for (uint32_t r = 1; r <= count; ++r) {
    EXPECT_TRUE(area->GoTo(r).ok());
    Record rec;
    rec.deleted = area->Deleted();
    for (int f = 1; f <= area->FieldCount(); ++f) {
      rec.fields[area->FieldName(f)] = area->Get(f).value_or(rt::Value());
    }
    records.push_back(std::move(rec));
  }
  return records;
}

void AppendRows(const std::string& path,
                const std::vector<std::map<std::string, rt::Value>>& rows) {
  std::unique_ptr<fs::Env> env = fs::NewHostEnv();
  auto area = OpenArea(*env, path, true, &kSettings);
  ASSERT_TRUE(area);
  for (const auto& row : rows) {
    ASSERT_TRUE(area->Append().value_or(false));
    bool deleted = false;
    for (const auto& [name, value] : row) {
      // The key "*" is not a field name: a true logical there deletes the row after its fields are
      // written.
      if (name == "*") {
        deleted = value.IsLogical() && value.logical();
        continue;
      }
      ASSERT_TRUE(area->Put(name, value).ok()) << name;
    }
    if (deleted) {
      ASSERT_TRUE(area->Delete().ok());
    }
  }
  ASSERT_TRUE(area->Close().ok());
}

void AppendGenerated(const std::string& path, int n, bool delete_some, uint32_t seed) {
  std::unique_ptr<fs::Env> env = fs::NewHostEnv();
  auto area = OpenArea(*env, path, true, &kSettings);
  ASSERT_TRUE(area);
  std::mt19937 random(seed);
  const std::vector<rdd::FieldInfo> fields = area->table().fields();
  for (int i = 1; i <= n; ++i) {
    ASSERT_TRUE(area->Append().value_or(false));
    // For i = 4 and mixed = 123456, a character field gets "123456-4", a numeric field 4, a date 5
    // January 2026 and a logical true. The row with i = 3 is deleted when delete_some is set.
    const uint32_t mixed = random() % 1000000;
    for (const rdd::FieldInfo& f : fields) {
      rt::Value v;
      switch (f.type) {
        case rdd::FieldType::kCharacter:
          v = rt::Value(std::to_string(mixed) + "-" + std::to_string(i));
          break;
        case rdd::FieldType::kNumeric:
          v = rt::Value::Int(i % 1000);
          break;
        case rdd::FieldType::kDate:
          v = rt::Value(rt::Date::FromJulian(rt::Date::FromYmd(kYear, 1, 1).julian() + i % 365));
          break;
        case rdd::FieldType::kLogical:
          v = rt::Value(i % 2 == 0);
          break;
        default:
          // continue here skips to the next field, so fields of other types keep their blank
          // appended value.
          continue;
      }
      (void)area->Put(f.name, v);
    }
    if (delete_some && i % 3 == 0) {
      ASSERT_TRUE(area->Delete().ok());
    }
  }
  ASSERT_TRUE(area->Close().ok());
}

std::vector<std::string> CheckFaults(const std::string& path) {
  std::unique_ptr<fs::Env> env = fs::NewHostEnv();
  const rdd::BagOpener opener = rdd::CdxBagOpener();
  std::vector<std::string> faults;
  // A failing check status is added after the faults it found. An empty result means no faults.
  Status s = rdd::CheckTable(*env, path, &opener, &faults);
  if (!s.ok()) faults.push_back(s.ToString());
  return faults;
}

std::vector<std::pair<std::string, std::string>> BagTags(const std::string& path) {
  std::unique_ptr<fs::Env> env = fs::NewHostEnv();
  std::vector<std::pair<std::string, std::string>> tags;
  auto bag = rdd::cdx::Bag::Open(*env, path, rdd::cdx::BagOptions{true, true});
  // A bag that fails to open gives no tags, the same as an empty bag.
  if (!bag.ok()) return tags;
  for (size_t i = 0; i < (*bag)->tag_count(); ++i) {
    tags.emplace_back((*bag)->tag_info(i).name, (*bag)->tag_info(i).key_expr);
  }
  return tags;
}

bool HasStructuralBag(const std::string& path) {
  std::unique_ptr<fs::Env> env = fs::NewHostEnv();
  rdd::TableOpenOptions options;
  options.read_only = true;
  auto table = rdd::Table::Open(*env, path, options);
  // False also when the table cannot be opened.
  return table.ok() && (*table)->header().HasStructuralBag();
}

}  // namespace qv::company::testing
