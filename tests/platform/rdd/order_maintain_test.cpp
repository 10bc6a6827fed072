// Tags kept current through a work area: seeded random appends, replaces,
// deletes, recalls and packs, after which check finds every tag sound and
// each order lists the records as a model of the table sorts them. A unique
// tag keeps a key under the record that entered it until that record leaves
// the key; others giving the key enter only with a rebuild.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "platform/rdd/cdx/cdx_bag.h"
#include "platform/rdd/cdx/cdx_format.h"
#include "rdd_test_util.h"

namespace qv::rdd {
namespace {

struct Row {
  std::string code, name;
  int64_t cents = 0;
  int64_t day = 0;  // Julian day, 0 = empty
  bool flag = false;
  bool deleted = false;
};

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Tag name, key, FOR, descending, and the key a row gives (as a sortable
// string; numbers offset so that byte order is numeric order).
struct TagCase {
  OrderSpec spec;
  std::function<std::string(const Row&)> key;
  std::function<bool(const Row&)> includes;
};

std::string Padded(const std::string& s, size_t n) { return s + std::string(n - s.size(), ' '); }
std::string Fixed(int64_t v) {
  char text[32];
  std::snprintf(text, sizeof text, "%020lld", static_cast<long long>(v + 100000000000LL));
  return text;
}

std::vector<TagCase> Tags() {
  auto all = [](const Row&) { return true; };
  return {
      {{"NAME", "UPPER(NAME)", "", false, false},
       [](const Row& r) { return Upper(Padded(r.name, 30)); },
       all},
      {{"AMOUNT", "AMOUNT", "", false, false}, [](const Row& r) { return Fixed(r.cents); }, all},
      {{"DATEDESC", "DATE", "", false, true}, [](const Row& r) { return Fixed(r.day); }, all},
      {{"FLAG", "FLAG", "", false, false},
       [](const Row& r) { return std::string(r.flag ? "T" : "F"); },
       all},
      {{"CODEF", "CODE+DTOS(DATE)", "FLAG", false, false},
       [](const Row& r) {
         return Padded(r.code, 10) + (r.day ? rt::Date::FromJulian(r.day).Dtos() : "        ");
       },
       [](const Row& r) { return r.flag; }},
      // Unique tags, also as records change their key or leave the FOR set.
      {{"UCODE", "CODE", "", true, false}, [](const Row& r) { return Padded(r.code, 10); }, all},
      {{"ULIVE", "UPPER(NAME)", "!DELETED()", true, true},
       [](const Row& r) { return Upper(Padded(r.name, 30)); },
       [](const Row& r) { return !r.deleted; }},
  };
}

class MaintainTest : public ::testing::TestWithParam<uint32_t> {
 protected:
  void SetUp() override {
    env_ = fs::NewHostEnv();
    path_ = dir_.Sub("t.dbf");
    ASSERT_TRUE(Table::Create(*env_, path_,
                              {{"CODE", 'C', 10, 0},
                               {"NAME", 'C', 30, 0},
                               {"AMOUNT", 'N', 12, 2},
                               {"DATE", 'D', 8, 0},
                               {"FLAG", 'L', 1, 0}},
                              true, testutil::kToday)
                    .ok());
    Open();
    for (const TagCase& t : Tags()) {
      ASSERT_TRUE(OrderCreate(area(), dir_.Sub("t.cdx"), t.spec, nullptr).ok()) << t.spec.name;
    }
    Reopen();  // from here the bag opens with the table
    ASSERT_NE(area().table().structural_bag(), nullptr);
  }

  void Open() {
    ws_ = std::make_unique<Workspace>(*env_);
    ASSERT_TRUE(ws_->Use(UseArgs{path_, "T", false, false, false}).ok());
  }
  void Reopen() {
    ASSERT_TRUE(ws_->CloseAll().ok());
    Open();
  }
  WorkArea& area() { return *ws_->Area(); }

  // The unique tags' entries as the maintenance rule leaves them: a record
  // leaving a key it holds drops the entry; a key already held stays put; a
  // write that keeps the record's key changes nothing.
  void Entered(const Row* before, const Row& after, uint32_t recno) {
    const std::vector<TagCase> tags = Tags();
    for (size_t i = 0; i < tags.size(); ++i) {
      const TagCase& t = tags[i];
      if (!t.spec.unique) continue;
      const bool had = before != nullptr && t.includes(*before), has = t.includes(after);
      if (had && has && t.key(*before) == t.key(after)) continue;
      std::map<std::string, uint32_t>& held = held_[i];
      if (had) {
        auto it = held.find(t.key(*before));
        if (it != held.end() && it->second == recno) held.erase(it);
      }
      if (has) held.emplace(t.key(after), recno);
    }
  }
  // After a build: the first record of each key.
  void Rebuilt(const std::vector<Row>& model) {
    held_.clear();
    for (uint32_t r = 1; r <= model.size(); ++r) Entered(nullptr, model[r - 1], r);
  }

  void Write(Row& row) {
    ASSERT_TRUE(area().Put("CODE", rt::Value(row.code)).ok());
    ASSERT_TRUE(area().Put("NAME", rt::Value(row.name)).ok());
    ASSERT_TRUE(area().Put("AMOUNT", rt::Value::Num(row.cents / 100.0, 12, 2)).ok());
    ASSERT_TRUE(area().Put("DATE", rt::Value(rt::Date::FromJulian(row.day))).ok());
    ASSERT_TRUE(area().Put("FLAG", rt::Value(row.flag)).ok());
  }

  Row RandomRow(std::mt19937& rng) {
    static const char* kNames[] = {"smith", "Smith", "jones", "ADAMS", "", "  lead", "zed", "Ames"};
    Row r;
    r.code = "C" + std::to_string(rng() % 40);
    r.name = kNames[rng() % 8];
    if (rng() % 3 == 0) r.name += std::to_string(rng() % 100);
    r.cents = static_cast<int64_t>(rng() % 2000001) - 1000000;
    r.day = rng() % 5 == 0 ? 0 : 2451545 + static_cast<int64_t>(rng() % 3000);
    r.flag = rng() % 2 == 0;
    return r;
  }

  // Appends n random rows, adding them to model.
  void AppendRandom(int n, std::mt19937& rng, std::vector<Row>* model) {
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(*area().Append());
      model->push_back(RandomRow(rng));
      Write(model->back());
      Entered(nullptr, model->back(), static_cast<uint32_t>(model->size()));
    }
  }

  // Every tag against the model, then the engine's own check: no faults,
  // and a note for each unique tag that lacks keys the records give.
  void Verify(const std::vector<Row>& model) {
    const std::vector<TagCase> tags = Tags();
    std::vector<std::string> want_notes;
    for (size_t ti = 0; ti < tags.size(); ++ti) {
      const TagCase& t = tags[ti];
      SCOPED_TRACE(t.spec.name);
      std::vector<uint32_t> want;
      std::set<std::string> given;
      for (uint32_t i = 0; i < model.size(); ++i) {
        if (!t.includes(model[i])) continue;
        given.insert(t.key(model[i]));
        if (!t.spec.unique) want.push_back(i + 1);
      }
      if (t.spec.unique) {
        for (const auto& [key, recno] : held_[ti]) want.push_back(recno);
        if (given.size() > held_[ti].size()) {
          want_notes.push_back(dir_.Sub("t.cdx") + ": tag " + t.spec.name + ": " +
                               std::to_string(given.size() - held_[ti].size()) +
                               " keys absent; a rebuild adds them");
        }
      }
      std::stable_sort(want.begin(), want.end(), [&](uint32_t a, uint32_t b) {
        const std::string ka = t.key(model[a - 1]), kb = t.key(model[b - 1]);
        return t.spec.descending ? ka > kb : ka < kb;
      });
      ASSERT_TRUE(SetFocus(area(), t.spec.name).ok());
      std::vector<uint32_t> got;
      ASSERT_TRUE(area().GoTop().ok());
      while (!area().Eof() && got.size() <= model.size()) {
        got.push_back(area().RecNo());
        ASSERT_TRUE(area().Skip(1).ok());
      }
      ASSERT_EQ(got.size(), want.size());
      for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(t.key(model[got[i] - 1]), t.key(model[want[i] - 1])) << "entry " << i;
        if (!t.spec.descending || t.spec.unique) {
          ASSERT_EQ(got[i], want[i]) << "entry " << i;
        }
      }
    }
    ASSERT_TRUE(ws_->CloseAll().ok());
    const BagOpener opener = CdxBagOpener();
    std::vector<std::string> faults, notes;
    ASSERT_TRUE(CheckTable(*env_, path_, &opener, &faults, &notes).ok());
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_EQ(notes, want_notes);
    Open();
  }

  qv::testing::TempDir dir_;
  std::map<size_t, std::map<std::string, uint32_t>> held_;  // unique tag -> key -> record
  std::unique_ptr<fs::Env> env_;
  std::string path_;
  std::unique_ptr<Workspace> ws_;
};

TEST_P(MaintainTest, RandomChangesKeepEveryTagInStep) {
  std::mt19937 rng(GetParam());
  std::vector<Row> model;
  for (int step = 0; step < 400; ++step) {
    const uint32_t op = rng() % 10;
    if (model.empty() || op < 4) {
      ASSERT_NO_FATAL_FAILURE(AppendRandom(1, rng, &model));
    } else if (op < 7) {
      const uint32_t recno = 1 + rng() % model.size();
      ASSERT_TRUE(area().GoTo(recno).ok());
      Row row = RandomRow(rng);
      row.deleted = model[recno - 1].deleted;
      Write(row);
      Entered(&model[recno - 1], row, recno);
      model[recno - 1] = row;
    } else if (op < 9) {
      const uint32_t recno = 1 + rng() % model.size();
      ASSERT_TRUE(area().GoTo(recno).ok());
      const bool del = op == 7;
      ASSERT_TRUE((del ? area().Delete() : area().Recall()).ok());
      Row row = model[recno - 1];
      row.deleted = del;
      Entered(&model[recno - 1], row, recno);
      model[recno - 1] = row;
    } else if (rng() % 4 == 0) {
      ASSERT_TRUE(area().Flush().ok());
      ASSERT_TRUE(Pack(area().table()).ok());
      model.erase(
          std::remove_if(model.begin(), model.end(), [](const Row& r) { return r.deleted; }),
          model.end());
      Rebuilt(model);
      ASSERT_TRUE(area().GoTop().ok());
    }
    if (step % 100 == 99) {
      ASSERT_NO_FATAL_FAILURE(Verify(model));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, MaintainTest, ::testing::Values(1u, 7u, 2026u));

// A unique tag's entry stays with the record that entered the key: when it
// leaves the key the entry goes, even while others still give it (check
// notes them as absent), and a record taking a held key enters nothing. No
// scan of the table looks for another holder; a rebuild enters every key.
TEST_F(MaintainTest, UniqueKeyStaysWithTheRecordThatEnteredIt) {
  std::vector<Row> model(3);
  for (Row& r : model) r.flag = true;
  model[0].code = model[1].code = "A";
  model[2].code = "B";
  for (uint32_t r = 1; r <= model.size(); ++r) {
    ASSERT_TRUE(*area().Append());
    Write(model[r - 1]);
    Entered(nullptr, model[r - 1], r);
  }
  auto entries = [&] {
    std::string out;
    EXPECT_TRUE(SetFocus(area(), "UCODE").ok());
    EXPECT_TRUE(area().GoTop().ok());
    for (int guard = 0; !area().Eof() && guard < 10; ++guard) {
      out += area().Get("CODE")->str().substr(0, 1) + std::to_string(area().RecNo()) + " ";
      EXPECT_TRUE(area().Skip(1).ok());
    }
    return out;
  };
  struct Step {
    uint32_t recno;
    const char* code;
    const char* want;
  };
  const Step steps[] = {
      {1, "C", "B3 C1 "},  // the holder leaves A: record 2 still has A, but A goes
      {3, "A", "A3 C1 "},  // a later record takes the absent key
      {1, "A", "A3 "},     // an earlier record joins A: the entry stays on 3
      {1, "D", "A3 D1 "},  // record 1 never held A: nothing to drop
      {2, "E", "A3 D1 E2 "}, {3, "E", "D1 E2 "},
      {2, "D", "D1 "},  // E goes though record 3 still gives it
  };
  EXPECT_EQ(entries(), "A1 B3 ");
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.recno) + " := " + step.code);
    ASSERT_TRUE(area().GoTo(step.recno).ok());
    Row row = model[step.recno - 1];
    row.code = step.code;
    Write(row);
    Entered(&model[step.recno - 1], row, step.recno);
    model[step.recno - 1] = row;
    EXPECT_EQ(entries(), step.want);
  }
  // Leaving the FOR set drops the key too: every name is blank, and ULIVE
  // (live records only) loses its one entry while records 2 and 3 give it.
  ASSERT_TRUE(area().GoTo(1).ok());
  ASSERT_TRUE(area().Delete().ok());
  Row deleted = model[0];
  deleted.deleted = true;
  Entered(&model[0], deleted, 1);
  model[0] = deleted;
  ASSERT_NO_FATAL_FAILURE(Verify(model));  // UCODE and ULIVE: 1 key absent
  ASSERT_TRUE(OrderListRebuild(area()).ok());
  EXPECT_EQ(entries(), "D1 E3 ");
  Rebuilt(model);
  ASSERT_NO_FATAL_FAILURE(Verify(model));  // no notes
}

// Check still fails a unique tag holding a key twice, or an entry whose
// record gives another key.
TEST_F(MaintainTest, CheckFailsAUniqueTagWithARepeatedOrStaleEntry) {
  for (const char* code : {"A", "A", "B"}) {
    ASSERT_TRUE(*area().Append());
    Row row;
    row.code = code;
    Write(row);
  }
  ASSERT_TRUE(
      OrderCreate(area(), dir_.Sub("t.cdx"), {"DUPS", "CODE", "", false, false}, nullptr).ok());
  ASSERT_TRUE(ws_->CloseAll().ok());
  const std::string bag_path = dir_.Sub("t.cdx");
  uint32_t dups_header = 0;
  {
    auto bag = cdx::Bag::Open(*env_, bag_path, cdx::BagOptions{false, true});
    ASSERT_TRUE(bag.ok());
    auto i = (*bag)->FindTag("DUPS");
    ASSERT_TRUE(i.has_value());
    dups_header = (*bag)->tag_info(*i).header_offset;
  }
  const std::string bag_bytes = qv::testing::ReadHostFile(bag_path);
  const std::string dbf_bytes = qv::testing::ReadHostFile(path_);
  struct Case {
    const char* what;
    std::function<void()> damage;
    const char* fault;
  };
  const Case cases[] = {
      {"an ordinary tag with a repeated key marked unique",
       [&] {
         std::string bytes = bag_bytes;
         bytes[dups_header + cdx::kHdrOptions] |= static_cast<char>(cdx::kOptUnique);
         ASSERT_TRUE(fs::WriteWholeFile(*env_, bag_path, bytes, false).ok());
       },
       "repeated in a unique tag"},
      {"record 1's code changed behind the engine's back",
       [&] {
         std::string bytes = dbf_bytes;
         const size_t code = bytes.find("A         ");
         ASSERT_NE(code, std::string::npos);
         bytes[code] = 'Q';
         ASSERT_TRUE(fs::WriteWholeFile(*env_, path_, bytes, false).ok());
       },
       "of record 1, but the record gives \"Q"},
  };
  const BagOpener opener = CdxBagOpener();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(fs::WriteWholeFile(*env_, bag_path, bag_bytes, false).ok());
    ASSERT_TRUE(fs::WriteWholeFile(*env_, path_, dbf_bytes, false).ok());
    ASSERT_NO_FATAL_FAILURE(c.damage());
    std::vector<std::string> faults, notes;
    ASSERT_TRUE(CheckTable(*env_, path_, &opener, &faults, &notes).ok());
    bool named = false;
    for (const std::string& f : faults) named = named || f.find(c.fault) != std::string::npos;
    EXPECT_TRUE(named) << (faults.empty() ? "no faults" : faults.front());
  }
  ASSERT_TRUE(fs::WriteWholeFile(*env_, bag_path, bag_bytes, false).ok());
  ASSERT_TRUE(fs::WriteWholeFile(*env_, path_, dbf_bytes, false).ok());
  Open();
}

TEST_F(MaintainTest, ZapEmptiesTheBagAndAppendsRefillIt) {
  std::mt19937 rng(5);
  std::vector<Row> model;
  ASSERT_NO_FATAL_FAILURE(AppendRandom(30, rng, &model));
  ASSERT_TRUE(area().Flush().ok());
  ASSERT_TRUE(area().table().Zap().ok());
  ASSERT_TRUE(SetFocus(area(), "NAME").ok());
  EXPECT_EQ(*area().order()->KeyCount(), 0u);
  model.clear();
  Rebuilt(model);
  ASSERT_NO_FATAL_FAILURE(AppendRandom(5, rng, &model));
  ASSERT_NO_FATAL_FAILURE(Verify(model));
}

TEST_F(MaintainTest, StoppedBuildLeavesTheBagAsItWas) {
  std::mt19937 rng(9);
  std::vector<Row> model;
  ASSERT_NO_FATAL_FAILURE(AppendRandom(55, rng, &model));
  ASSERT_TRUE(area().Commit().ok());
  const std::string before = qv::testing::ReadHostFile(dir_.Sub("t.cdx"));
  std::vector<uint32_t> calls;
  auto stop_at_30 = [&](uint32_t done, uint32_t total) {
    calls.push_back(done);
    EXPECT_EQ(total, 55u);
    return done < 30;
  };
  Status s = OrderCreate(area(), dir_.Sub("t.cdx"), {"PART", "NAME", "", false, false}, stop_at_30);
  EXPECT_EQ(s.code(), StatusCode::kCancelled);
  EXPECT_EQ(calls, (std::vector<uint32_t>{10, 20, 30}));
  EXPECT_EQ(qv::testing::ReadHostFile(dir_.Sub("t.cdx")), before);
  EXPECT_EQ(SetFocus(area(), "PART").code(), StatusCode::kNotFound);
  // An empty tag name is the bag's base name.
  ASSERT_TRUE(OrderCreate(area(), dir_.Sub("t.cdx"), {"", "CODE", "", true, false}, nullptr).ok());
  EXPECT_EQ(area().order()->Name(), "T");
  EXPECT_EQ(IndexOrd(area()), static_cast<int>(Tags().size()) + 1);
}

TEST_F(MaintainTest, ClearKeepsTheStructuralBagAndTheNextBagTakesFocus) {
  ASSERT_TRUE(
      OrderCreate(area(), dir_.Sub("other.cdx"), {"BYCODE", "CODE", "", false, false}, nullptr)
          .ok());
  EXPECT_EQ(area().table().bags().size(), 2u);
  EXPECT_EQ(OrderBagName(area()), Upper(dir_.Sub("other.cdx")));
  ASSERT_TRUE(OrderListClear(area()).ok());
  EXPECT_EQ(area().table().bags().size(), 1u);
  EXPECT_EQ(IndexOrd(area()), 0);
  ASSERT_TRUE(SetFocus(area(), "NAME").ok());  // structural orders stay
  ASSERT_TRUE(OrderListClear(area()).ok());
  ASSERT_TRUE(OrderListAdd(area(), dir_.Sub("other.cdx")).ok());
  EXPECT_EQ(area().order()->Name(), "BYCODE");
  // Appends through either bag are kept: the non-structural one too.
  ASSERT_TRUE(*area().Append());
  Row row;
  row.code = "Q1";
  Write(row);
  ASSERT_TRUE(area().Seek(rt::Value("Q1"), false).ok());
  EXPECT_TRUE(area().Found());
}

TEST_F(MaintainTest, CheckNamesADamagedBag) {
  std::mt19937 rng(3);
  std::vector<Row> model;
  ASSERT_NO_FATAL_FAILURE(AppendRandom(20, rng, &model));
  ASSERT_TRUE(ws_->CloseAll().ok());
  const std::string bag = dir_.Sub("t.cdx");
  std::string bytes = qv::testing::ReadHostFile(bag);
  ASSERT_GT(bytes.size(), 2048u);
  std::fill(bytes.end() - 512, bytes.end(), '\xff');  // the last tag's root page
  ASSERT_TRUE(fs::WriteWholeFile(*env_, bag, bytes, false).ok());
  const BagOpener opener = CdxBagOpener();
  std::vector<std::string> faults;
  ASSERT_TRUE(CheckTable(*env_, path_, &opener, &faults).ok());
  ASSERT_FALSE(faults.empty());
  for (const std::string& f : faults) EXPECT_EQ(f.rfind(bag, 0), 0u) << f;
  Open();
}

TEST_F(MaintainTest, RelationPositionsTheChildOnEveryMove) {
  // The child: the same table under another alias is not allowed in
  // exclusive use, so the parent relates into a second table of codes.
  const std::string child_path = dir_.Sub("codes.dbf");
  ASSERT_TRUE(Table::Create(*env_, child_path, {{"CODE", 'C', 10, 0}, {"TITLE", 'C', 10, 0}}, false,
                            testutil::kToday)
                  .ok());
  ASSERT_TRUE(ws_->Use(UseArgs{child_path, "C", true, false, false}).ok());
  WorkArea& child = *ws_->Area();
  for (const char* code : {"B", "A", "C"}) {
    ASSERT_TRUE(*child.Append());
    ASSERT_TRUE(child.Put("CODE", rt::Value(code)).ok());
    ASSERT_TRUE(child.Put("TITLE", rt::Value(std::string("title ") + code)).ok());
  }
  ASSERT_TRUE(
      OrderCreate(child, dir_.Sub("codes.cdx"), {"CODE", "CODE", "", false, false}, nullptr).ok());
  WorkArea& parent = *ws_->Area(1);
  for (const char* code : {"A", "X", "C"}) {
    ASSERT_TRUE(*parent.Append());
    ASSERT_TRUE(parent.Put("CODE", rt::Value(code)).ok());
  }
  parent.SetRelation(&child, [&parent]() { return parent.Get("CODE"); });
  ASSERT_TRUE(SetFocus(parent, 0).ok());
  const std::vector<std::string> want = {"title A", "", "title C"};
  ASSERT_TRUE(parent.GoTop().ok());
  for (const std::string& title : want) {
    SCOPED_TRACE(parent.Get("CODE")->str());
    EXPECT_EQ(child.Eof(), title.empty());
    if (!title.empty()) {
      EXPECT_EQ(child.Get("TITLE")->str().substr(0, title.size()), title);
    }
    ASSERT_TRUE(parent.Skip(1).ok());
  }
  EXPECT_TRUE(child.Eof());  // the parent is at end of file
  ASSERT_TRUE(parent.GoTo(1).ok());
  EXPECT_EQ(child.Get("TITLE")->str().substr(0, 7), "title A");
  parent.ClearRelations();
  ASSERT_TRUE(parent.GoTo(3).ok());
  EXPECT_EQ(child.Get("TITLE")->str().substr(0, 7), "title A");  // no longer follows
  parent.SetRelation(&child, [&parent]() { return parent.Get("CODE"); });
  ASSERT_TRUE(ws_->SelectArea(2).ok());
  ASSERT_TRUE(ws_->CloseArea().ok());  // closing the child drops the relation
  EXPECT_EQ(parent.relation_count(), 0u);
}

}  // namespace
}  // namespace qv::rdd
