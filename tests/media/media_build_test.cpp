// The build step: the media tree it writes holds every source as a real
// file that our engine (and, when installed, an independent DBF reader)
// reads back as the sources say, and two builds give the same bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "bag_writer.h"
#include "cell_value.h"
#include "media_sources.h"
#include "media_tree.h"
#include "menu_soon.h"
#include "platform/fs/env.h"
#include "platform/rdd/cdx/cdx_bag.h"
#include "platform/rdd/check.h"
#include "platform/rdd/field_codec.h"
#include "platform/rdd/table.h"
#include "platform/runtime/mem_file.h"
#include "testing/testing.h"

namespace qv::media {
namespace {

using testing::MediaDir;
using testing::MediaSources;

// Every build in these tests passes this same day, so any date the build writes comes out the same
// in both trees that TwoBuildsGiveTheSameBytes compares byte for byte.
const rt::Date kBuildDay = rt::Date::FromYmd(2026, 1, 5);

// Each test gets a host file system and its own temporary folder, and builds one or two media
// parts into sub-folders of it.
class MediaBuild : public ::testing::Test {
 protected:
  // The part names a folder under MediaDir() and out is the root of the tree written. The ASSERT
  // only returns from Build, so the calling test goes on and its later checks fail on the missing
  // files.
  void Build(const std::string& part, const std::string& out) {
    Status s = BuildTree(*env_, MediaDir() + "/" + part, out, kBuildDay);
    ASSERT_TRUE(s.ok()) << s.ToString();
  }
  std::unique_ptr<fs::Env> env_ = fs::NewHostEnv();
  qv::testing::TempDir dir_;
};

// Every table reads back through the engine exactly as its source says.
void ExpectTablesMatchSources(fs::Env& env, const std::string& out, const MediaSources& media) {
  // Walks every folder of the part; an empty folder.path stands for the tree root itself.
  for (const SourceFolder& folder : media.folders()) {
    for (const TableSource& source : folder.tables) {
      // Menu rows of commands not built yet are written with SOON actions.
      TableSource src = WithSoonActions(source);
      // For example, folder "QUORVA~1" and file "menuset.dbf" give out + "/QUORVA~1/menuset.dbf",
      // and the root folder gives out + "/menuset.dbf".
      std::string path = out + (folder.path.empty() ? "" : "/" + folder.path) + "/" + src.file_name;
      SCOPED_TRACE(path);
      std::vector<std::string> faults;
      // The structural check runs before the table is opened. faults.front() is only evaluated
      // when the expectation fails, that is, when faults is not empty.
      Status checked = rdd::CheckTable(env, path, nullptr, &faults);
      ASSERT_TRUE(checked.ok()) << checked.ToString();
      EXPECT_TRUE(faults.empty()) << faults.front();
      rdd::TableOpenOptions options;
      options.read_only = true;
      Result<std::unique_ptr<rdd::Table>> t = rdd::Table::Open(env, path, options);
      ASSERT_TRUE(t.ok()) << t.status().ToString();
      rdd::Table& table = **t;
      // Field descriptors must match in order; the type enum is cast to its letter so it compares
      // with the source's type character.
      ASSERT_EQ(table.fields().size(), src.fields.size());
      for (size_t f = 0; f < src.fields.size(); ++f) {
        EXPECT_EQ(table.fields()[f].name, src.fields[f].name);
        EXPECT_EQ(static_cast<char>(table.fields()[f].type), src.fields[f].type);
        EXPECT_EQ(static_cast<int>(table.fields()[f].length), src.fields[f].length);
        EXPECT_EQ(static_cast<int>(table.fields()[f].decimals), src.fields[f].decimals);
      }
      Result<uint32_t> count = table.RecordCount();
      ASSERT_TRUE(count.ok());
      // This must be an ASSERT: the loop below indexes src.rows by record number and relies on the
      // counts being equal.
      ASSERT_EQ(*count, src.rows.size());
      // Record numbers start at 1, so record recno pairs with row recno - 1.
      for (uint32_t recno = 1; recno <= *count; ++recno) {
        const Row& row = src.rows[recno - 1];
        Result<std::string_view> image = table.ReadRecord(recno);
        ASSERT_TRUE(image.ok());
        std::string record(*image);
        // The first byte of a record image is the deletion flag; '*' marks a deleted record.
        EXPECT_EQ(record[0] == '*', row.deleted) << "record " << recno;
        for (size_t f = 0; f < src.fields.size(); ++f) {
          const FieldDef& def = src.fields[f];
          std::string_view cell = CellOf(row, f);
          // Memo text is stored outside the record image, so ReadMemo resolves it through the
          // record, and the whole text must equal the cell.
          if (def.type == 'M') {
            Result<std::string> memo = table.ReadMemo(table.fields()[f], record);
            ASSERT_TRUE(memo.ok());
            EXPECT_EQ(*memo, cell);
            continue;
          }
          rt::Value got = rdd::DecodeField(table.fields()[f], record.data());
          rt::Value want = CellValue(def, cell);
          if (def.type == 'C') {
            // Character fields read back padded with blanks to the field length: a length-10 field
            // holding "ABC" reads as "ABC" followed by 7 blanks.
            EXPECT_EQ(got.str(), want.str() + std::string(def.length - cell.size(), ' '));
          } else if (def.type == 'N') {
            EXPECT_DOUBLE_EQ(got.num(), want.num()) << def.name << " record " << recno;
          } else if (def.type == 'D') {
            EXPECT_EQ(got.date(), want.date());
          } else if (!cell.empty()) {
            EXPECT_EQ(got.logical(), want.logical());
          }
        }
      }
    }
  }
}

TEST_F(MediaBuild, EveryTableReadsBackAsItsSourceSays) {
  // Both media parts are checked, each in its own sub-folder.
  for (const char* part : {"cd", "old"}) {
    std::string out = dir_.Sub(part);
    Build(part, out);
    ExpectTablesMatchSources(*env_, out, MediaSources(part));
  }
}

// Every bag reads back through the engine's bag code with the tags the
// sources describe and one key per record (per record passing FOR).
TEST_F(MediaBuild, IndexBagsHoldEveryRecordsKey) {
  std::string out = dir_.Sub("cd");
  Build("cd", out);
  MediaSources media("cd");
  int bags = 0;
  for (const SourceFolder& folder : media.folders()) {
    for (const TableSource& t : folder.tables) {
      // The tags come from the folder's description of this table; a table with no tags adds
      // nothing to the count.
      std::vector<TagDef> tags = folder.TagsOf(t);
      std::string dir = out + (folder.path.empty() ? "" : "/" + folder.path);
      Result<std::unique_ptr<rdd::Table>> table =
          rdd::Table::Open(*env_, dir + "/" + t.file_name, rdd::TableOpenOptions());
      ASSERT_TRUE(table.ok());
      // The header's structural-bag flag must agree with what the sources imply for this table and
      // its tags.
      EXPECT_EQ((*table)->header().HasStructuralBag(), HasStructuralBag(t, tags)) << t.source;
      for (const TagDef& tag : tags) {
        SCOPED_TRACE(t.source + " tag " + tag.name);
        // Lower-case extension beside an upper-case table: other runtimes on
        // Linux look for ".cdx".
        const std::string bag_file = BagFileName(t, tag);
        EXPECT_EQ(bag_file.substr(bag_file.size() - 4), ".cdx");
        Result<std::unique_ptr<rdd::cdx::Bag>> bag =
            rdd::cdx::Bag::Open(*env_, dir + "/" + BagFileName(t, tag), rdd::cdx::BagOptions());
        ASSERT_TRUE(bag.ok()) << bag.status().ToString();
        // The bag's tag directory is validated before any tag in it is looked up.
        ASSERT_TRUE((*bag)->CheckDirectory().ok());
        std::optional<size_t> i = (*bag)->FindTag(tag.name);
        ASSERT_TRUE(i.has_value());
        const rdd::cdx::TagInfo& info = (*bag)->tag_info(*i);
        EXPECT_EQ(info.key_expr, tag.key);
        EXPECT_EQ(info.for_expr, tag.for_cond);
        // The key type starts as character, and TagKeys sets it from the tag's key.
        rdd::cdx::KeyType type = rdd::cdx::KeyType::kChar;
        ASSERT_TRUE(TagKeys(t, tag, &type).ok());
        uint64_t count = 0;
        // CheckTag walks the tag, checks it as keys of the given type and reports through count
        // how many keys it holds.
        Status check = (*bag)->CheckTag(*i, type, &count);
        EXPECT_TRUE(check.ok()) << check.ToString();
        // Without a FOR condition every row has a key. With one, only rows whose IN_CONSIGN cell
        // is "Y" count: 5 rows with 2 of them "Y" expect 2 keys.
        size_t expected = tag.for_cond.empty() ? t.rows.size() : 0;
        if (!tag.for_cond.empty()) {
          // The only conditional tag of the media: consignment items.
          for (const Row& r : t.rows) expected += CellOf(r, t.FieldIndex("IN_CONSIGN")) == "Y";
        }
        EXPECT_EQ(count, expected);
        ++bags;
      }
    }
  }
  // bags counts tags checked across all bags; the floor keeps the test from passing with few or no
  // tags checked.
  EXPECT_GE(bags, 20);
}

// Each listed path, relative to the built cd tree, must exist, whether it is a table, a picture, a
// program or a driver.
TEST_F(MediaBuild, TheMediaLayoutIsComplete) {
  Build("cd", dir_.Sub("cd"));
  const char* files[] = {
      "menuset.dbf", "message.dbf", "quorv.bmp", "QUORVA~1/filedict.dbf", "QUORVA~1/datadict.dbf",
      "QUORVA~1/DATAPREV.dbf", "QUORVA~1/company.dbf", "QUORVA~1/ms.dbf", "QUORVA~1/terms.dbf",
      "QUORVA~1/terminal.dbf", "QUORVA~1/menuwin.dbf", "QUORVA~1/readit.dbf", "QUORVA~1/ckj.dbf",
      "QUORVA~1/glform.dbf", "QUORVA~1/report.dbf", "QUORVA~1/co1.dbf", "QUORVA~1/prrep1.dbf",
      "QUORVA~1/menuset.dbf", "QUORVA~1/message.dbf", "QUORVA~1/0.bmp", "QUORVA~1/color.mem",
      // the update list and the payroll tax files
      "QUORVA~1/QUORVA~1.bat", "QUORVA~1/fontinst.exe", "QUORVA~1/datadict.idx",
      "QUORVA~1/quorvmen.dbf", "QUORVA~1/zipcity.dbf", "QUORVA~1/zipcity.idx",
      "QUORVA~1/taxallow.dbf", "QUORVA~1/taxtbl.dbf", "QUORVA~1/taxtbl.idx", "QUORVA~1/sys.dbf",
      "QUORVA~1/andalemo.ttf", "exe/a.exe", "exe/d.exe", "exe/ctl3d.dll",
      "exe/Quorvanta Scheduler.lnk", "fw/quorvanta.ico", "demo/company.dbf", "demo/clm.dbf",
      "demo/clmfoto/0.bmp", "DRV-ME/usbpos.sys", "DRV-XP/usbpos.sys", "backup/msbackup.exe",
      "backup/reports/bkreport.dat", "backup/system/bkengine.dll"};
  for (const char* f : files) EXPECT_TRUE(env_->Stat(dir_.Sub("cd/") + f).ok()) << f;
  // The catalogs folder must exist as a directory and hold no entries.
  Result<fs::FileInfo> catalogs = env_->Stat(dir_.Sub("cd/backup/system/catalogs"));
  ASSERT_TRUE(catalogs.ok());
  EXPECT_TRUE(catalogs->is_dir);
  Result<std::vector<fs::DirEntry>> empty = env_->List(dir_.Sub("cd/backup/system/catalogs"));
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->empty()) << "the .keep marker is not copied";
}

// Reads a little-endian 32-bit value starting at byte at. The top byte is widened to uint32_t
// before the shift by 24 so it cannot reach the sign bit of int: bytes 36 00 01 00 (hex) give
// 0x00010036 = 65590.
uint32_t Le32(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
         static_cast<uint8_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

// BMP check: "BM", then the file size at offset 2, and width and height at 18 and 22 of the
// 40-byte info header, which follows the 14-byte file header (54 bytes in all), both 416 here.
TEST_F(MediaBuild, PicturesAndMemoryFilesAreRealFiles) {
  Build("cd", dir_.Sub("cd"));
  std::string bmp = qv::testing::ReadHostFile(dir_.Sub("cd/quorv.bmp"));
  ASSERT_GT(bmp.size(), 54u);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(Le32(bmp, 2), bmp.size());
  EXPECT_EQ(Le32(bmp, 18), 416u);
  EXPECT_EQ(Le32(bmp, 22), 416u);
  // ICO check: a 6-byte header (reserved 0, type 1, one image), then one 16-byte directory entry
  // whose size field (offset 14) and data offset (offset 18) place the image right after these 22
  // bytes.
  std::string ico = qv::testing::ReadHostFile(dir_.Sub("cd/fw/quorvanta.ico"));
  ASSERT_GT(ico.size(), 22u);
  EXPECT_EQ(ico.substr(0, 6), std::string("\0\0\1\0\1\0", 6));
  EXPECT_EQ(Le32(ico, 14), ico.size() - 22) << "image size";
  EXPECT_EQ(Le32(ico, 18), 22u) << "image offset";

  // The decoded variables are keyed by name, so 11 means 11 distinct names; a repeated name would
  // collapse into one entry.
  std::string mem = qv::testing::ReadHostFile(dir_.Sub("cd/demo/rental.mem"));
  Result<std::vector<rt::MemVariable>> vars = rt::DecodeMem(mem, "rental.mem");
  ASSERT_TRUE(vars.ok()) << vars.status().ToString();
  std::map<std::string, rt::Value> by_name;
  for (const rt::MemVariable& v : *vars) by_name[v.name] = v.value;
  EXPECT_EQ(by_name.size(), 11u);
  EXPECT_EQ(by_name["RENTEND"].str(), "  :  ");
  EXPECT_EQ(by_name["RENTFLAG"].str(), " ");
  EXPECT_EQ(by_name["RENTPER"].str(), "Days");
  EXPECT_DOUBLE_EQ(by_name["RENTPRD"].num(), 1);
  EXPECT_EQ(by_name["RENTRATE"].number().decimals, 2);
  Result<std::vector<rt::MemVariable>> colours =
      rt::DecodeMem(qv::testing::ReadHostFile(dir_.Sub("cd/QUORVA~1/color.mem")), "color.mem");
  ASSERT_TRUE(colours.ok());
  EXPECT_FALSE(colours->empty());
}

// The same part is built twice into separate folders, and a sample of tables, memo files and a
// print file is compared byte for byte.
TEST_F(MediaBuild, TwoBuildsGiveTheSameBytes) {
  Build("old", dir_.Sub("a"));
  Build("old", dir_.Sub("b"));
  for (const char* f : {"ZENTHOR/terms.dbf", "ZENTHOR/1.co/clm.dbf", "ZENTHOR/1.co/clm.dbt",
                        "ZENTHOR/2.co/inv.dbt", "ZENTHOR/1.co/statemnt.prn"}) {
    std::string a = qv::testing::ReadHostFile(dir_.Sub("a/") + f);
    // The non-empty check keeps two missing or empty files from comparing equal.
    EXPECT_FALSE(a.empty()) << f;
    EXPECT_EQ(a, qv::testing::ReadHostFile(dir_.Sub("b/") + f)) << f;
  }
}

// An independent reader (the Debian package python3-dbfread) opens every
// table with its code page and finds the records the sources list.
TEST_F(MediaBuild, AnIndependentReaderOpensEveryTable) {
  // The probe's exit status tells whether the reader module imports; if it does not, the test is
  // skipped rather than failed.
  const char* python = "/usr/bin/python3";
  std::string probe = std::string(python) + " -c 'import dbfread' >/dev/null 2>&1";
  if (std::system(probe.c_str()) != 0) GTEST_SKIP() << "python3-dbfread is not installed";
  for (const char* part : {"cd", "old"}) {
    std::string out = dir_.Sub(part);
    Build(part, out);
    // The script globs .dbf files recursively in any letter case and opens each with strict cp1252
    // decoding, so a byte the code page rejects fails the run. Per table it prints the relative
    // path, the live record count and the deleted record count.
    std::string script = dir_.Sub("read.py");
    qv::testing::WriteHostFile(
        script,
        "import dbfread, glob, sys\n"
        "for p in sorted(glob.glob(sys.argv[1] + '/**/*.[dD][bB][fF]', recursive=True)):\n"
        "    t = dbfread.DBF(p, encoding='cp1252', char_decode_errors='strict', load=True)\n"
        "    print(p[len(sys.argv[1]) + 1:], len(t.records), len(t.deleted))\n");
    std::string listing = dir_.Sub("listing.txt");
    // stderr goes to the listing too, so a failed run shows the reader's error in the assertion
    // message.
    std::string cmd = std::string(python) + " " + script + " " + out + " > " + listing + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << qv::testing::ReadHostFile(listing);
    std::string want;
    // Keyed by relative path so the expected text comes out sorted by name. A table with 10 rows,
    // 3 of them deleted, expects "path 7 3".
    std::map<std::string, std::string> lines;
    MediaSources media(part);
    for (const SourceFolder& folder : media.folders()) {
      for (const TableSource& t : folder.tables) {
        size_t deleted = 0;
        for (const Row& r : t.rows) deleted += r.deleted;
        std::string name = (folder.path.empty() ? "" : folder.path + "/") + t.file_name;
        lines[name] =
            name + " " + std::to_string(t.rows.size() - deleted) + " " + std::to_string(deleted);
      }
    }
    for (const auto& [name, line] : lines) want += line + "\n";
    // The reader lists in its own order; compare as sorted lines.
    std::string got = qv::testing::ReadHostFile(listing);
    std::map<std::string, std::string> got_lines;
    size_t pos = 0;
    // Splits the listing into lines, each keyed by its text before the first space, that is, its
    // path. The resulting map sorts them in the same order as want.
    while (pos < got.size()) {
      size_t end = got.find('\n', pos);
      std::string line = got.substr(pos, end - pos);
      got_lines[line.substr(0, line.find(' '))] = line;
      pos = end + 1;
    }
    std::string got_sorted;
    for (const auto& [name, line] : got_lines) got_sorted += line + "\n";
    EXPECT_EQ(got_sorted, want);
  }
}

}  // namespace
}  // namespace qv::media
