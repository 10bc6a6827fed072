// The whole conversion from its menu row, headless, on the built media with
// the older generation's sample data in C:\ZENTHOR.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include "convert/field_convert.h"
#include "install/install_fixture.h"
#include "media_tree.h"
#include "platform/fs/drive_map.h"
#include "platform/rdd/cdx_order_bag.h"
#include "platform/rdd/check.h"
#include "platform/rdd/field_codec.h"
#include "platform/rdd/orders.h"
#include "platform/rdd/table.h"
#include "platform/rdd/workspace.h"
#include "platform/runtime/text.h"

namespace qv::convert {
namespace {

namespace stdfs = std::filesystem;
using Records = std::vector<std::map<std::string, rt::Value>>;

constexpr const char* kRun = "answer yes\nanswer ok\nchoose Conversion>Convert ZENTHOR data\n";

std::string Upper(std::string s) { return rt::Upper(s); }
std::string Trim(const std::string& s) { return std::string(rt::RTrim(s)); }

// The transcript lines of dialogs that wait for the user.
bool Waits(const std::string& line) {
  for (const char* event : {"MESSAGE\t", "QUESTION\t", "ERROR\t", "DIALOG\t"}) {
    if (line.rfind(event, 0) == 0) return true;
  }
  return false;
}

// A stored value as text a comparison can rely on: text without trailing
// blanks, cut to the field (memos whole); numbers at the field's decimals.
std::string Canonical(const rt::Value& v, const rdd::FieldInfo& f) {
  switch (KindOf(f.type)) {
    case FieldKind::kText: {
      std::string text = v.IsString() ? v.str() : "?";
      if (f.type != rdd::FieldType::kMemo && text.size() > f.length) text.resize(f.length);
      return Trim(text);
    }
    case FieldKind::kNumber: {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%.*f", static_cast<int>(f.decimals),
                    v.IsNumber() ? v.num() : -1e99);
      return buffer;
    }
    case FieldKind::kLogical:
      return v.IsLogical() ? (v.logical() ? "T" : "F") : "?";
    case FieldKind::kDate:
      return v.IsDate() ? v.date().Dtos() : "?";
  }
  return "?";
}

// Fields the run sets after the refill, so that they differ from the old
// values on purpose: translated codes, derived display fields, rewritten
// consignment keys, the company's reset periods, the INCOME line's account.
bool ChangedAfterRefill(const std::string& table, const std::string& field) {
  static const std::map<std::string, std::vector<std::string>> kChanged = {
      {"GLM", {"MSTYPE", "MSCAT", "MSBOTH"}},
      {"SM", {"SMBOTH"}},
      {"COSTCTR", {"CC_BOTH"}},
      {"TYPES", {"TYPEBOTH"}},
      {"INV", {"IN_SHORT", "IN_KEYD"}},
      {"INVEN", {"INVEN_KEYD"}},
      {"COMPANY", {"MSSTATY", "MSINVOY"}},
      {"GLFORM", {"GLACCT"}}};
  if (table.rfind("CKJ", 0) == 0) return field == "TYPE";
  auto it = kChanged.find(table);
  return it != kChanged.end() &&
         std::find(it->second.begin(), it->second.end(), field) != it->second.end();
}

class WholeConversionTest : public install::testing::InstallTest {
 protected:
  WholeConversionTest() {
    EXPECT_TRUE(fs::PrepareDriveC(*host_, C(), windows_folder_).ok());
    const Status built = media::BuildTree(*host_, std::string(QV_MEDIA_DIR) + "/old", C(),
                                          rt::Date::FromYmd(2026, 12, 11));
    EXPECT_TRUE(built.ok()) << built.ToString();
  }

  // Every live record of the table at host path, by field name.
  Records Read(const std::string& path) {
    Records out;
    rdd::UseArgs use;
    use.file = path;
    use.read_only = true;
    use.new_area = true;
    EXPECT_TRUE(ws_.Use(use).ok()) << path;
    rdd::WorkArea* area = ws_.Area();
    if (area == nullptr) return out;
    for (Status s = area->GoTop(); s.ok() && !area->Eof(); s = area->Skip(1)) {
      auto& record = out.emplace_back();
      for (int i = 1; i <= area->FieldCount(); ++i) record[area->FieldName(i)] = *area->Get(i);
    }
    EXPECT_TRUE(ws_.CloseArea().ok());
    return out;
  }

  // The file dictionary's bags of company tables: table -> bags.
  std::map<std::string, std::vector<std::string>> DictionaryBags() {
    std::map<std::string, std::vector<std::string>> out;
    for (auto& row : Read(C("Quorvanta/filedict.dbf"))) {
      if (row["FDCODEP"].str() != "Y" || Trim(row["FDINDEX"].str()).empty()) continue;
      out[Upper(Trim(row["FDFILE"].str()))].push_back(Trim(row["FDINDEX"].str()));
    }
    return out;
  }

  // The table's file in the company folder (any case); "" when none.
  std::string TableFile(const std::string& co, const std::string& upper_base) {
    return FileIn(C("Quorvanta/" + co), upper_base);
  }
  static std::string FileIn(const std::string& dir, const std::string& upper_base) {
    for (const auto& e : stdfs::directory_iterator(dir)) {
      const std::string name = e.path().filename().string();
      if (Upper(name) == upper_base + ".DBF") return e.path().string();
    }
    return "";
  }

  // Engine check of the table with its own bag and the named ones.
  std::vector<std::string> Faults(const std::string& table, const std::vector<std::string>& bags) {
    std::vector<std::string> faults;
    const rdd::TableOpenOptions options = ws_.OpenOptions(false, true);
    EXPECT_TRUE(rdd::CheckTable(*host_, table, options.bag_opener, &faults).ok()) << table;
    rdd::TableOpenOptions plain;
    plain.read_only = true;
    auto open = rdd::Table::Open(*host_, table, plain);
    EXPECT_TRUE(open.ok()) << table;
    if (!open.ok()) return faults;
    for (const std::string& bag : bags) {
      const std::string path = stdfs::path(table).parent_path().string() + "/" + bag + ".cdx";
      auto opened = rdd::OpenCdxBag(*host_, path, **open, fs::ShareMode::kShared, true);
      EXPECT_TRUE(opened.ok()) << path;
      if (opened.ok()) {
        EXPECT_TRUE((*opened)->Check(**open, &faults, nullptr).ok()) << path;
      }
    }
    return faults;
  }

  // A table's fields and live records (record-number order, deleted ones
  // left out, memo text read), as the conversion reads an old table.
  struct Contents {
    std::vector<rdd::FieldInfo> fields;
    std::vector<std::vector<rt::Value>> records;
    std::vector<std::string> images;  // each live record's bytes, deletion flag first
    // Leaves live record i out of the comparison.
    void Drop(size_t i) {
      records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
      images.erase(images.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // What the conversion's rules make of field s of live record r for a
    // field like to: read from the record's bytes (a memo as its text),
    // converted, stored and read back, as a refill does it.
    rt::Value Converted(size_t r, size_t s, const rdd::FieldInfo& to,
                        const rt::DateSettings& dates) const {
      const rdd::FieldInfo& from = fields[s];
      Content content;
      if (from.type == rdd::FieldType::kMemo) {
        content.text = records[r][s].str();
      } else {
        content = ReadContent(from, images[r].data());
      }
      std::string scratch;
      Issue issue = Issue::kNone;
      const Content converted =
          ConvertContent(content, from, KindOf(to.type), dates, &scratch, &issue);
      if (to.type == rdd::FieldType::kMemo) return rt::Value(std::string(converted.text));
      std::string image(to.offset + to.length, ' ');
      (void)StoreContent(to, converted, image.data());  // a cut shows in the comparison
      return rdd::DecodeField(to, image.data());
    }
    size_t Field(const std::string& name) const {
      for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name == name) return i;
      }
      ADD_FAILURE() << "no field " << name;
      return 0;
    }
  };
  Contents Live(const std::string& path) {
    Contents out;
    rdd::TableOpenOptions plain;
    plain.read_only = true;
    auto open = rdd::Table::Open(*host_, path, plain);
    EXPECT_TRUE(open.ok()) << path;
    if (!open.ok()) return out;
    rdd::Table& table = **open;
    out.fields = table.fields();
    auto counted = table.RecordCount();
    const uint32_t count = counted.ok() ? *counted : 0;
    for (uint32_t recno = 1; recno <= count; ++recno) {
      auto image = table.ReadRecord(recno);
      EXPECT_TRUE(image.ok()) << path << " " << recno;
      if (!image.ok() || image->front() == '*') continue;
      out.images.emplace_back(*image);
      auto& record = out.records.emplace_back();
      for (const rdd::FieldInfo& f : out.fields) {
        if (f.type != rdd::FieldType::kMemo) {
          record.push_back(rdd::DecodeField(f, image->data()));
          continue;
        }
        auto memo = table.ReadMemo(f, *image);
        record.push_back(rt::Value(memo.ok() ? *memo : std::string()));
      }
    }
    EXPECT_TRUE(table.Close().ok());
    return out;
  }

  // Converting the data again, as an interrupted run is finished: from the
  // setup started in the new installation's folder.
  Outcome Finish() {
    start_on_c_ = "Quorvanta";
    Outcome out = Run("choose Conversion>Convert the data only\n");
    start_on_c_.clear();
    return out;
  }

  std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> out;
    for (const auto& e : stdfs::recursive_directory_iterator(C("Quorvanta"))) {
      const std::string ext = Upper(e.path().extension().string());
      if (ext == ".DBF" || ext == ".CDX" || ext == ".DBT") {
        std::ifstream in(e.path(), std::ios::binary);
        out[e.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
      }
    }
    return out;
  }

  rdd::Workspace ws_{*host_};
};

// The files whose bytes differ between two snapshots (or are in one only).
std::vector<std::string> Differing(const std::map<std::string, std::string>& a,
                                   const std::map<std::string, std::string>& b) {
  std::vector<std::string> out;
  for (const auto& [path, bytes] : a) {
    auto it = b.find(path);
    if (it == b.end() || it->second != bytes) out.push_back(path);
  }
  for (const auto& [path, bytes] : b) {
    if (a.count(path) == 0) out.push_back(path);
  }
  return out;
}

TEST_F(WholeConversionTest, FromTheMenuRowIntoCQuorvanta) {
  const Outcome run = Run(kRun);
  ASSERT_TRUE(stdfs::exists(C("Quorvanta/convert.log")))
      << ::testing::PrintToString(install::testing::Messages(run.lines));
  const std::string log = qv::testing::ReadHostFile(C("Quorvanta/convert.log"));

  // After the install's last message only the summary waits for the user.
  auto install_end = std::find_if(run.lines.begin(), run.lines.end(), [](const std::string& l) {
    return l.rfind("MESSAGE\t", 0) == 0 && l.find("Returning to Conversion") != std::string::npos;
  });
  ASSERT_NE(install_end, run.lines.end());
  std::vector<std::string> waiting;
  std::copy_if(install_end + 1, run.lines.end(), std::back_inserter(waiting), Waits);
  ASSERT_EQ(waiting.size(), 1u) << ::testing::PrintToString(waiting);
  EXPECT_NE(waiting[0].find("2 company(ies)"), std::string::npos) << waiting[0];

  // The progress window counts the records done across tables.
  auto counted = std::find_if(run.lines.rbegin(), run.lines.rend(), [](const std::string& l) {
    return l.find("\tRecords ") != std::string::npos;
  });
  ASSERT_NE(counted, run.lines.rend());
  EXPECT_EQ(counted->find("\tRecords 0 of"), std::string::npos) << *counted;

  // The log's verification and the summary agree: no problem, or as many
  // as the summary counts.
  const size_t end = log.rfind("=== end of run");
  ASSERT_NE(end, std::string::npos);
  const bool sound = log.find(" 0 problem(s)", end) != std::string::npos;
  EXPECT_EQ(sound, waiting[0].find("Every table and index was verified.") != std::string::npos)
      << log.substr(end) << waiting[0];
  EXPECT_NE(log.find("verification of company 1.co"), std::string::npos);
  EXPECT_NE(log.find("verification of company 2.co"), std::string::npos);
  EXPECT_EQ(log.find("QUORVA~1"), std::string::npos) << "the log names the root by its long name";

  // Every company folder holds every bag the dictionary names, each one
  // consistent with its table.
  const auto bags = DictionaryBags();
  for (const char* co : {"1.co", "2.co"}) {
    SCOPED_TRACE(co);
    for (const auto& [table, names] : bags) {
      const std::string file = TableFile(co, table);
      if (file.empty()) continue;
      const std::string base = stdfs::path(file).stem().string();
      std::vector<std::string> others;
      for (const std::string& bag : names) {
        const bool own = Upper(bag) == Upper(base);
        // The table's own bag is named exactly as its table file is.
        const std::string path =
            C("Quorvanta/" + std::string(co) + "/" + (own ? base : bag) + ".cdx");
        EXPECT_TRUE(stdfs::exists(path)) << path;
        if (!own) others.push_back(bag);
      }
      EXPECT_EQ(Faults(file, others), std::vector<std::string>{}) << file;
    }
  }

  // The company list names both companies by their converted names.
  std::map<std::string, std::string> listed;
  for (auto& row : Read(C("Quorvanta/ms.dbf")))
    listed[Trim(row["MSCO"].str())] = Trim(row["MSNAME"].str());
  for (const char* co : {"1", "2"}) {
    auto own = Read(C(std::string("ZENTHOR/") + co + ".co/company.dbf"));
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(listed[co], Trim(own[0]["MSNAME"].str())) << co;
  }

  // Run again, it stops at the install: Quorvanta is loaded there already.
  const std::string before = qv::testing::ReadHostFile(C("Quorvanta/convert.log"));
  Outcome again = Run(kRun);
  const std::vector<std::string> messages = install::testing::Messages(again.lines);
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const std::string& m) {
    return m.find("already loaded") != std::string::npos;
  }));
  EXPECT_EQ(qv::testing::ReadHostFile(C("Quorvanta/convert.log")), before);
}

// Every converted table holds its old table's live records, field by field
// as the conversion matrix carries them, apart from what the run changes on
// purpose afterwards (ChangedAfterRefill and the tables handled below).
TEST_F(WholeConversionTest, EveryTableHoldsItsOldRecords) {
  Run(kRun);
  ASSERT_TRUE(stdfs::exists(C("Quorvanta/convert.log")));
  rt::DateSettings dates;
  dates.epoch = 2026 - 87;  // the window start-up sets, in the fixture's year

  // Compares new records [from, from + old.size()) with the old ones.
  const auto compare = [&](const std::string& table, const Contents& old, const Contents& now,
                           size_t from) {
    ASSERT_GE(now.records.size(), from + old.records.size()) << table;
    size_t compared = 0;
    for (size_t t = 0; t < now.fields.size(); ++t) {
      const rdd::FieldInfo& to = now.fields[t];
      if (ChangedAfterRefill(table, to.name)) continue;
      for (size_t s = 0; s < old.fields.size(); ++s) {
        if (old.fields[s].name != to.name) continue;
        ++compared;
        for (size_t r = 0; r < old.records.size(); ++r) {
          const rt::Value expected = old.Converted(r, s, to, dates);
          EXPECT_EQ(Canonical(now.records[from + r][t], to), Canonical(expected, to))
              << table << " record " << from + r + 1 << " field " << to.name;
        }
        break;
      }
    }
    EXPECT_GT(compared, 0u) << table << ": no field in common";
  };

  // terms: each company's pass deletes the first line naming MAXIMUM.
  {
    Contents old = Live(FileIn(C("ZENTHOR"), "TERMS"));
    const size_t terms = old.Field("TERMS");
    for (int pass = 0; pass < 2; ++pass) {
      auto maximum = std::find_if(old.records.begin(), old.records.end(), [&](const auto& r) {
        return Upper(r[terms].str()).find("MAXIMUM") != std::string::npos;
      });
      if (maximum != old.records.end())
        old.Drop(static_cast<size_t>(maximum - old.records.begin()));
    }
    const Contents now = Live(FileIn(C("Quorvanta"), "TERMS"));
    EXPECT_EQ(now.records.size(), old.records.size());
    compare("TERMS", old, now, 0);
  }

  for (const char* co : {"1.co", "2.co"}) {
    SCOPED_TRACE(co);
    int tables = 0;
    for (const auto& e : stdfs::directory_iterator(C("Quorvanta/" + std::string(co)))) {
      const std::string name = e.path().filename().string();
      const std::string table = Upper(e.path().stem().string());
      if (Upper(e.path().extension().string()) != ".DBF" || table.find("CKJ_") == 0) continue;
      const std::string old_file = FileIn(C("ZENTHOR/" + std::string(co)), table);
      if (old_file.empty()) continue;
      SCOPED_TRACE(name);
      ++tables;
      Contents old = Live(old_file);
      const Contents now = Live(e.path().string());
      if (table == "PRJ") {  // emptied: projects do not carry over
        EXPECT_TRUE(now.records.empty());
      } else if (table == "REPORT") {  // the new generation's report template
        const Contents templ = Live(C("Quorvanta/report.dbf"));
        EXPECT_EQ(now.records.size(), templ.records.size());
        compare(table, templ, now, 0);
      } else if (table == "GLFORM") {
        // Loses its first INCOME line, gains the template's lines from the
        // first one holding "Total:".
        const size_t gl_name = old.Field("GLNAME");
        auto income = std::find_if(old.records.begin(), old.records.end(), [&](const auto& r) {
          return Trim(r[gl_name].str()).rfind("INCOME", 0) == 0;
        });
        if (income != old.records.end())
          old.Drop(static_cast<size_t>(income - old.records.begin()));
        compare(table, old, now, 0);
        EXPECT_GT(now.records.size(), old.records.size()) << "the template's lines follow";
      } else {
        // A seed record comes first in these three.
        const bool seeded = table == "GLM" || table == "TYPES" || name.rfind("CREDCRD.DBF", 0) == 0;
        EXPECT_EQ(now.records.size(), old.records.size() + (seeded ? 1 : 0));
        compare(table, old, now, seeded ? 1 : 0);
      }
    }
    EXPECT_GE(tables, 15);
  }
}

// Cancel, confirmed, stops the run before the next table; the box and the
// log tell how to finish, and doing so gives the uninterrupted run's data.
TEST_F(WholeConversionTest, CancelledThenFinishedAsToldGivesTheSame) {
  Run(kRun);
  const auto expected = Snapshot();
  stdfs::remove_all(C());
  ASSERT_TRUE(fs::PrepareDriveC(*host_, C(), windows_folder_).ok());
  ASSERT_TRUE(media::BuildTree(*host_, std::string(QV_MEDIA_DIR) + "/old", C(),
                               rt::Date::FromYmd(2026, 12, 11))
                  .ok());

  // The third answer waits for the stop question (information boxes take none).
  const Outcome cancelled =
      Run("press cancel after 5\nanswer yes\nanswer ok\nanswer yes\n"
          "choose Conversion>Convert ZENTHOR data\n");
  auto asked = std::find_if(cancelled.lines.begin(), cancelled.lines.end(), [](const auto& l) {
    return l.rfind("QUESTION\t", 0) == 0 && l.find("Stop the conversion") != std::string::npos;
  });
  ASSERT_NE(asked, cancelled.lines.end()) << ::testing::PrintToString(cancelled.lines);
  EXPECT_EQ(asked->substr(asked->size() - 4), "\tyes") << *asked;
  // Nothing after the question but the summary: no further table begun.
  std::vector<std::string> after;
  std::copy_if(asked + 1, cancelled.lines.end(), std::back_inserter(after),
               [](const auto& l) { return Waits(l) || l.find(", table ") != std::string::npos; });
  ASSERT_EQ(after.size(), 1u) << ::testing::PrintToString(after);
  EXPECT_NE(after[0].find("Stopped before its end: start the setup in C:\\\\Quorvanta and "
                          "choose Conversion > Convert the data only to finish it"),
            std::string::npos)
      << after[0];
  const std::string log = qv::testing::ReadHostFile(C("Quorvanta/convert.log"));
  EXPECT_NE(log.find("=== stopped by the user in company 1.co before "), std::string::npos) << log;
  EXPECT_NE(log.find("(menu row \"Convert the data only\" of the setup started in C:\\Quorvanta) "
                     "finishes the conversion ==="),
            std::string::npos);

  Finish();
  EXPECT_EQ(Differing(Snapshot(), expected), std::vector<std::string>{});
}

// The unattended example of docs/conversion.md, run as written: every
// question it means to answer is answered, none takes its default.
TEST_F(WholeConversionTest, TheDocumentedUnattendedExampleAnswersEveryQuestion) {
  std::ifstream doc(std::string(QV_MEDIA_DIR) + "/../docs/conversion.md");
  std::string line;
  std::string script;
  bool inside = false;
  while (std::getline(doc, line)) {
    if (line.find("cat > convert.script <<'END'") != std::string::npos) {
      inside = true;
    } else if (inside && Trim(line) == "    END") {
      break;
    } else if (inside) {
      script += line.substr(std::min<size_t>(4, line.size())) + "\n";
    }
  }
  ASSERT_NE(script.find("choose Conversion>Convert ZENTHOR data"), std::string::npos) << script;
  const Outcome run = Run(script);
  for (const std::string& l : run.lines) EXPECT_EQ(l.find("(default)"), std::string::npos) << l;
  EXPECT_TRUE(stdfs::exists(C("Quorvanta/1.co/inv.cdx")));
}

// An install that refuses stops the conversion after its one message.
TEST_F(WholeConversionTest, ARefusedInstallStopsTheRun) {
  // An empty folder field: the install refuses the drive's root.
  const Outcome run =
      Run("answer yes\nanswer folder\nanswer ok\nchoose Conversion>Convert ZENTHOR data\n");
  auto refused = std::find_if(run.lines.begin(), run.lines.end(), [](const std::string& l) {
    return l.rfind("MESSAGE\t", 0) == 0 && l.find("can NOT be installed") != std::string::npos;
  });
  ASSERT_NE(refused, run.lines.end()) << ::testing::PrintToString(run.lines);
  EXPECT_EQ(std::count_if(refused + 1, run.lines.end(), Waits), 0)
      << ::testing::PrintToString(std::vector<std::string>(refused, run.lines.end()));
  EXPECT_FALSE(stdfs::exists(C("Quorvanta/convert.log")));
  EXPECT_FALSE(stdfs::exists(C("convert.log")));
}

// Damaged old tables (a memo file cut short, a header counting more
// records than the file holds): the check names them, and the conversion
// asks before it goes on (unattended, No: nothing is installed).
TEST_F(WholeConversionTest, DamagedOldDataAreNamedAndAskedAbout) {
  stdfs::resize_file(C("ZENTHOR/1.co/clm.dbt"), 512);
  {
    std::fstream dbf(C("ZENTHOR/2.co/inven.dbf"), std::ios::in | std::ios::out | std::ios::binary);
    dbf.seekp(4);
    const char count[4] = {100, 0, 0, 0};
    dbf.write(count, 4);
  }
  const Outcome check = Run("choose Conversion>Check the ZENTHOR data\n");
  const std::vector<std::string> report = install::testing::Messages(check.lines);
  ASSERT_EQ(report.size(), 1u);
  EXPECT_NE(report[0].find("Damaged files"), std::string::npos) << report[0];
  EXPECT_NE(report[0].find("1.co\\clm.dbf"), std::string::npos) << report[0];
  EXPECT_NE(report[0].find("2.co\\inven.dbf"), std::string::npos) << report[0];

  const Outcome run = Run("answer yes\nchoose Conversion>Convert ZENTHOR data\n");
  const std::vector<std::string> questions = run.Only({"QUESTION"});
  ASSERT_EQ(questions.size(), 2u) << ::testing::PrintToString(questions);
  EXPECT_NE(questions[1].find("2.co\\\\inven.dbf"), std::string::npos) << questions[1];
  EXPECT_NE(questions[1].find("Convert anyway?"), std::string::npos) << questions[1];
  EXPECT_FALSE(stdfs::exists(C("Quorvanta")));
}

// Killed while converting (its index builds and verification included) and
// run again, the data equal those of one uninterrupted run.
TEST_F(WholeConversionTest, KilledThenRunAgainGivesTheSame) {
  Run(kRun);
  const auto expected = Snapshot();
  const auto started = std::chrono::steady_clock::now();
  const Outcome again = Finish();
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(std::any_of(again.lines.begin(), again.lines.end(), [](const std::string& l) {
    return l.find("Verifying company 2.co") != std::string::npos;
  })) << "the second run converts";
  EXPECT_EQ(Differing(Snapshot(), expected), std::vector<std::string>{})
      << "a second run changes nothing";

  std::mt19937 random(20261213);
  int killed = 0;
  for (int round = 0; round < 3; ++round) {
    // The later part of a run: the last company's refill, its index bags
    // and its verification.
    const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(took) *
                       std::uniform_real_distribution<double>(0.5, 0.9)(random);
    SCOPED_TRACE("killed after " + std::to_string(delay.count()) + " us");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Finish();
      _exit(0);
    }
    std::this_thread::sleep_for(delay);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A loaded machine may let a child finish first; that round proves less.
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ++killed;
    Finish();
    EXPECT_EQ(Differing(Snapshot(), expected), std::vector<std::string>{});
  }
  EXPECT_GE(killed, 1) << "every child ran to its end";
}

}  // namespace
}  // namespace qv::convert
