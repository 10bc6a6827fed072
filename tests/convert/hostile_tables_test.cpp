// Old tables nobody here wrote, damaged in the ways old disks and old
// programs damage them: each converts what can be read, the log says what
// could not, and the next table of the run converts as if nothing happened.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "convert/conversion_log.h"
#include "convert/table_convert.h"
#include "convert_fixture.h"
#include "platform/fs/env.h"
#include "testing/testing.h"

namespace qv::convert {
namespace {

using testing::Row;

// CODE C6 at 1, AMOUNT N8.2 at 7, WHEN D at 15, NOTES M at 23; 33 bytes a record.
const std::vector<rdd::FieldSpec> kFields = {
    {"CODE", 'C', 6, 0}, {"AMOUNT", 'N', 8, 2}, {"WHEN", 'D', 8, 0}, {"NOTES", 'M', 10, 0}};
// Offsets count from the record's first byte, the deletion flag, so CODE's 6 bytes start at 1 and
// each next field starts where the last ends: 1 + 6 = 7, 7 + 8 = 15, 15 + 8 = 23.
constexpr size_t kAmount = 7;
constexpr size_t kWhen = 15;
constexpr size_t kNotes = 23;

// Record i holds "Ai", i × 1.5 at two decimals, 2026-01-i and the memo "note i", so each damaged
// record can be told apart from the others.
std::vector<Row> FiveRows() {
  std::vector<Row> rows;
  for (int i = 1; i <= 5; ++i) {
    rows.push_back(
        Row{{rt::Value("A" + std::to_string(i)), rt::Value::Num(i * 1.5, 8, 2),
             rt::Value(rt::Date::FromYmd(2026, 1, i)), rt::Value("note " + std::to_string(i))}});
  }
  return rows;
}

// The row an undamaged record i reads back as in the new table, with fields joined by '|' and the
// date as YYYYMMDD; for example, i = 3 gives "A3|4.50|20260103|note 3".
std::string Sound(int i) {
  char amount[16];
  std::snprintf(amount, sizeof amount, "%.2f", i * 1.5);
  return "A" + std::to_string(i) + "|" + amount + "|2026010" + std::to_string(i) + "|note " +
         std::to_string(i);
}

// The old table's bytes with their layout, for damaging in place.
struct OldBytes {
  std::string dbf;
  size_t header = 0;
  size_t record = 0;
  // Records are numbered from 1 and follow the header back to back; for example, record 3's NOTES
  // sits at header + 2 × 33 + 23.
  size_t At(int recno, size_t field_offset) const {
    return header + static_cast<size_t>(recno - 1) * record + field_offset;
  }
  // Overwrites bytes in place, so the file keeps its length and every other field keeps its bytes.
  void Put(int recno, size_t field_offset, std::string_view bytes) {
    std::memcpy(dbf.data() + At(recno, field_offset), bytes.data(), bytes.size());
  }
};

class HostileTablesTest : public ::testing::Test {
 protected:
  HostileTablesTest() : env_(fs::NewHostEnv()), ws_(*env_) {}

  // Writes the five sound records through the table layer, then reads the file's bytes so each
  // case can damage them by hand.
  OldBytes MakeOld(const std::string& name) {
    testing::MakeTable(ws_, dir_.Sub(name + ".dbf"), kFields, FiveRows());
    OldBytes old;
    old.dbf = qv::testing::ReadHostFile(dir_.Sub(name + ".dbf"));
    // Header and record lengths are little-endian 16-bit values at bytes 8–9 and 10–11; casting to
    // uint8_t first keeps a byte of 128 or more from turning negative before the shift.
    old.header = static_cast<uint8_t>(old.dbf[8]) | static_cast<uint8_t>(old.dbf[9]) << 8;
    old.record = static_cast<uint8_t>(old.dbf[10]) | static_cast<uint8_t>(old.dbf[11]) << 8;
    return old;
  }

  // Each name gets its own empty target with the same fields, so one case's output never meets
  // another's.
  TableReport Convert(const std::string& name) {
    testing::MakeTable(ws_, dir_.Sub(name + "_new.dbf"), kFields);
    return ConvertTable(ws_, dir_.Sub(name + ".dbf"), dir_.Sub(name + "_new.dbf"), {}, name,
                        name + "_new");
  }

  std::vector<std::string> Rows(const std::string& name) {
    return testing::Rows(ws_, dir_.Sub(name + "_new.dbf"));
  }

  qv::testing::TempDir dir_;
  // Declared before ws_ on purpose: members are built in declaration order, and ws_ is built from
  // *env_.
  std::unique_ptr<fs::Env> env_;
  rdd::Workspace ws_;
};

// Ends every log line with a newline, so one find searches the whole log and a failure prints it
// readably.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

TEST_F(HostileTablesTest, EachDamagedTableConvertsWhatCanBeReadAndLogsTheRest) {
  struct Case {
    const char* name;
    std::function<void(OldBytes&)> damage;
    std::vector<std::string> rows;  // the new table afterwards
    std::string log;                // a line of the log says this
  };
  // The damage works on the header's layout: byte 4 is the record count's low byte, field
  // descriptors of 32 bytes follow the 32-byte header and hold the length at byte 16 (so 32 + 32 +
  // 16 is AMOUNT's), and At(5, 10) cuts record 5 ten bytes in.
  const Case cases[] = {
      {"count_past_end",
       [](OldBytes& b) { b.dbf[4] = 50; },
       {Sound(1), Sound(2), Sound(3), Sound(4), Sound(5)},
       "source damaged: the header counts 50 records, the file holds 5 whole ones"},
      {"memo_past_end",
       [](OldBytes& b) { b.Put(3, kNotes, "    999999"); },
       {Sound(1), Sound(2), "A3|4.50|20260103|", Sound(4), Sound(5)},
       "NOTES: memo unreadable in the old memo file (left empty) in 1 record(s): 3"},
      {"field_length_0",
       [](OldBytes& b) { b.dbf[32 + 32 + 16] = 0; },  // AMOUNT's length
       {},
       "skipped, target left as it was"},
      {"number_letters",
       [](OldBytes& b) { b.Put(2, kAmount, "  12abc "); },
       {Sound(1), "A2|12.00|20260102|note 2", Sound(3), Sound(4), Sound(5)},
       "AMOUNT: not a number (converted as far as it reads) in 1 record(s): 2"},
      {"date_zeros",
       [](OldBytes& b) { b.Put(4, kWhen, "00000000"); },
       {Sound(1), Sound(2), Sound(3), "A4|6.00||note 4", Sound(5)},
       "WHEN: no date (left empty) in 1 record(s): 4"},
      {"truncated_last",
       [](OldBytes& b) { b.dbf.resize(b.At(5, 10)); },
       {Sound(1), Sound(2), Sound(3), Sound(4)},
       "source damaged: the header counts 5 records, the file holds 4 whole ones"},
  };
  // Every case builds, damages and converts its own files in the one workspace, so later cases
  // also show that earlier damage leaves nothing behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OldBytes old = MakeOld(c.name);
    c.damage(old);
    qv::testing::WriteHostFile(dir_.Sub(std::string(c.name) + ".dbf"), old.dbf);
    // Taken after the damage is written, so the comparison below shows that converting never
    // writes to the old table.
    const std::string before = old.dbf;
    const TableReport report = Convert(c.name);
    const std::vector<std::string> log = TableLines(report);
    EXPECT_NE(Joined(log).find(c.log), std::string::npos) << Joined(log);
    EXPECT_GT(report.ProblemCount(), 0u) << Joined(log);
    EXPECT_TRUE(report.damage.empty()) << report.damage;
    EXPECT_EQ(Rows(c.name), c.rows);
    EXPECT_EQ(qv::testing::ReadHostFile(dir_.Sub(std::string(c.name) + ".dbf")), before)
        << "the old table is only read";
  }
  // The run goes on: a sound table after them converts whole.
  MakeOld("sound");
  // Runs after all the damaged cases in the same workspace; zero problems and five sound rows show
  // the damaged cases left no state behind.
  const TableReport sound = Convert("sound");
  EXPECT_EQ(sound.ProblemCount(), 0u) << Joined(TableLines(sound));
  EXPECT_EQ(Rows("sound"),
            (std::vector<std::string>{Sound(1), Sound(2), Sound(3), Sound(4), Sound(5)}));
}

}  // namespace
}  // namespace qv::convert
