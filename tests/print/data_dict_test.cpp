// The field dictionary rebuild: on the built media, datadict comes out as
// the tables' own structures in filedict's order with headings and
// descriptions from DATAPREV; on a small dictionary of our own, the rows
// and names the rebuild skips or lists twice.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/rdd/bulk.h"
#include "platform/rdd/workspace.h"
#include "platform/runtime/number.h"
#include "platform/runtime/text.h"
#include "print_fixture.h"

namespace qv::print {
namespace {

using testing::PrintTest;
using testing::Shown;

// One datadict record: "FILENM.FIELD_NAME TYPE LEN,DEC HEAD/DESC", trimmed.
using Entry = std::string;

std::string Text(rdd::WorkArea& area, const char* field) {
  Result<rt::Value> v = area.Get(field);
  EXPECT_TRUE(v.ok()) << field;
  if (!v.ok()) return "";
  return v->IsString() ? std::string(rt::AllTrim(v->str())) : "?";
}

std::string Number(rdd::WorkArea& area, const char* field) {
  Result<rt::Value> v = area.Get(field);
  return v.ok() && v->IsNumber() ? std::string(rt::AllTrim(rt::Str(v->num(), 20, 0))) : "?";
}

Entry EntryOf(rdd::WorkArea& a) {
  return Text(a, "FILENM") + "." + Text(a, "FIELD_NAME") + " " + Text(a, "FIELD_TYPE") +
         Number(a, "FIELD_LEN") + "," + Number(a, "FIELD_DEC") + " " + Text(a, "FIELD_HEAD") + "/" +
         Text(a, "FIELD_DESC");
}

class DataDictTest : public PrintTest {
 protected:
  // Every record of a data-folder table, in record order, read in an area
  // of a workspace of its own.
  std::vector<Entry> Entries(const std::string& table) {
    rdd::Workspace own(*env_);
    rdd::UseArgs use;
    use.file = DataFile(table + ".dbf");
    use.read_only = true;
    EXPECT_TRUE(own.Use(use).ok()) << table;
    std::vector<Entry> entries;
    rdd::WorkArea* a = own.Area();
    if (a == nullptr) return entries;
    for (Status s = a->GoTop(); s.ok() && !a->Eof(); s = a->Skip(1)) entries.push_back(EntryOf(*a));
    return entries;
  }

  // What the rebuild should list, worked out from filedict, the tables'
  // structures and DATAPREV by reading them directly.
  std::vector<Entry> Expected() {
    rdd::Workspace own(*env_);
    rdd::UseArgs use;
    use.read_only = true;
    use.file = DataFile("filedict.dbf");
    EXPECT_TRUE(own.Use(use).ok());
    rdd::WorkArea* files = own.Area();
    std::vector<std::pair<std::string, std::string>> previous;  // key, head/desc
    {
      rdd::Workspace prev_ws(*env_);
      rdd::UseArgs p = use;
      p.file = DataFile("DATAPREV.dbf");
      EXPECT_TRUE(prev_ws.Use(p).ok());
      rdd::WorkArea* a = prev_ws.Area();
      for (Status s = a->GoTop(); s.ok() && !a->Eof(); s = a->Skip(1)) {
        previous.emplace_back(a->Get("FILENM")->str() + a->Get("FIELD_NAME")->str(),
                              Text(*a, "FIELD_HEAD") + "/" + Text(*a, "FIELD_DESC"));
      }
    }
    std::vector<Entry> expected;
    for (Status s = files->GoTop(); s.ok() && !files->Eof(); s = files->Skip(1)) {
      if (files->Get("FDBACKUP")->str() == "I") continue;
      const std::string name(rt::RTrim(files->Get("FDFILE")->str()));
      if (name.starts_with("FILEDICT") || name.starts_with("DATADICT")) continue;
      const std::string path = FindFile(name + ".dbf");
      if (path.empty()) continue;
      auto table = rdd::Table::Open(*env_, path, rdd::TableOpenOptions{});
      EXPECT_TRUE(table.ok()) << name;
      if (!table.ok()) continue;
      for (const rdd::FieldSpec& f : rdd::Structure(**table)) {
        std::string padded_name = name;
        padded_name.resize(8, ' ');
        std::string field = f.name;
        field.resize(10, ' ');
        std::string notes = "/";
        for (const auto& [key, text] : previous) {
          if (key == padded_name + field) {
            notes = text;
            break;
          }
        }
        expected.push_back(name + "." + f.name + " " + std::string(1, f.type) +
                           std::to_string(f.length) + "," + std::to_string(f.decimals) + " " +
                           notes);
      }
    }
    return expected;
  }

  // The data folder's file of that name in any case; "" when none.
  std::string FindFile(const std::string& name) const {
    for (const auto& e : std::filesystem::directory_iterator(DataFile(""))) {
      if (rt::Upper(e.path().filename().string()) == rt::Upper(name)) return e.path().string();
    }
    return "";
  }
};

TEST_F(DataDictTest, RebuildsTheMediaDictionaryFromTheTablesThemselves) {
  const std::vector<Entry> delivered = Entries("datadict");
  ASSERT_GT(delivered.size(), 100u);
  EXPECT_EQ(Shown(Call("BUILDDATADICT")), ".T.");
  // Left open: datadict (selected), filedict, DATAPREV.
  EXPECT_EQ(ws().Alias(), "DATADICT");
  EXPECT_GT(ws().AreaOf("FILEDICT"), 0);
  EXPECT_GT(ws().AreaOf("DATAPREV"), 0);
  ASSERT_TRUE(ws().CloseAll().ok());
  const std::vector<Entry> rebuilt = Entries("datadict");
  EXPECT_EQ(rebuilt, Expected());
  // The media delivers the dictionary as the rebuild makes it.
  EXPECT_EQ(rebuilt, delivered);
  // The scratch files stay in the data folder.
  EXPECT_TRUE(std::filesystem::exists(DataFile("sttmp1.dbf")));
  EXPECT_TRUE(std::filesystem::exists(DataFile("temp.cdx")));
  EXPECT_TRUE(Events(Take(), "ERROR").empty());
}

TEST_F(DataDictTest, SkipsListsTwiceAndMatchesNamesAsStored) {
  const std::string dict_fields =
      "field FILENM     C 8\nfield FIELD_NAME C 10\nfield FIELD_TYPE C 1\n"
      "field FIELD_LEN  N 3\nfield FIELD_DEC  N 3\nfield FIELD_HEAD C 15\n"
      "field FIELD_DESC C 60\n";
  std::filesystem::remove(DataFile("datadict.cdx"));
  WriteTable("filedict",
             "field FDFILE C 8\nfield FDDESC C 40\nfield FDBACKUP C 1\nrows |\n"
             "FILEDICT|File Dictionary|M\n"
             "DATADICT|Field Dictionary|M\n"
             "alpha|Alpha|M\n"
             "alpha|Alpha by name|I\n"
             "beta|Beta|Y\n"
             "beta|Beta by date|H\n"
             "missing|Not in the folder|M\n"
             "gamma|Gamma|M\n");
  WriteTable("datadict", dict_fields + "rows |\nold|OLD|C|1|0|Old|Left from before\n");
  WriteTable("DATAPREV", dict_fields +
                             "rows |\n"
                             "alpha|A|C|2|0|Head A|About A\n"
                             "alpha|B|N|7|2|Head B|\n"
                             "GAMMA|G|L|1|0|Upper case|Not carried\n"
                             "beta|C|D|8|0|Date|When\n");
  WriteTable("alpha", "field A C 2\nfield B N 7 2\n");
  WriteTable("beta", "field C D\n");
  WriteTable("gamma", "field G L\n");
  EXPECT_EQ(Shown(Call("BUILDDATADICT")), ".T.");
  ASSERT_TRUE(ws().CloseAll().ok());
  EXPECT_EQ(Entries("datadict"), (std::vector<Entry>{
                                     "alpha.A C2,0 Head A/About A",
                                     "alpha.B N7,2 Head B/",
                                     "beta.C D8,0 Date/When",
                                     "beta.C D8,0 Date/When",
                                     "gamma.G L1,0 /",
                                 }));
  const std::vector<std::string> lines = Take();
  EXPECT_TRUE(Events(lines, "ERROR").empty());
  // Not a box: one line in the message bar says what was rebuilt.
  EXPECT_EQ(Events(lines, "STATUS"),
            std::vector<std::string>{"Data dictionary rebuilt: 5 fields of 3 tables"});
  EXPECT_TRUE(Events(lines, "MESSAGE").empty());
}

// The dictionary named in lower case is described like any other table,
// although the rebuild holds it open exclusively.
TEST_F(DataDictTest, DescribesTheDictionaryNamedInLowerCase) {
  std::filesystem::remove(DataFile("datadict.cdx"));
  WriteTable("filedict", "field FDFILE C 8\nfield FDBACKUP C 1\nrows |\ndatadict|M\n");
  WriteTable("datadict",
             "field FILENM     C 8\nfield FIELD_NAME C 10\nfield FIELD_TYPE C 1\n"
             "field FIELD_LEN  N 3\nfield FIELD_DEC  N 3\nfield FIELD_HEAD C 15\n"
             "field FIELD_DESC C 60\n");
  WriteTable("DATAPREV",
             "field FILENM C 8\nfield FIELD_NAME C 10\nfield FIELD_HEAD C 15\n"
             "field FIELD_DESC C 60\n");
  EXPECT_EQ(Shown(Call("BUILDDATADICT")), ".T.");
  ASSERT_TRUE(ws().CloseAll().ok());
  EXPECT_EQ(Entries("datadict"),
            (std::vector<Entry>{"datadict.FILENM C8,0 /", "datadict.FIELD_NAME C10,0 /",
                                "datadict.FIELD_TYPE C1,0 /", "datadict.FIELD_LEN N3,0 /",
                                "datadict.FIELD_DEC N3,0 /", "datadict.FIELD_HEAD C15,0 /",
                                "datadict.FIELD_DESC C60,0 /"}));
}

}  // namespace
}  // namespace qv::print
