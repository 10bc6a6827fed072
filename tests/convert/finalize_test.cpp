#include "convert/finalize.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "convert/procedures.h"
#include "convert_fixture.h"
#include "platform/fs/env.h"
#include "platform/rdd/cdx_order_bag.h"
#include "platform/rdd/check.h"
#include "platform/rdd/orders.h"
#include "platform/rdd/table.h"
#include "platform/runtime/error.h"
#include "tables/session_state.h"
#include "tables/tables_fixture.h"

namespace qv::convert {
namespace {

using testing::Row;
namespace tt = tables::testing;
namespace stdfs = std::filesystem;

rt::Value S(const char* s) { return rt::Value(s); }

// Drive C with the new data root C:\data (companies 1.co, 2.co) and the old
// generation's C:\ZENTHOR; tables made by hand, small but touching every rule.
class FinalizeTest : public ::testing::Test {
 protected:
  FinalizeTest() : w_(dir_.path()), env_(fs::NewHostEnv()), maker_(*env_) {
    w_.ws().settings().deleted = true;  // as start-up sets it
    RegisterConversionProcedures(w_.ctx());
    w_.session().procedures().Register(
        "COPYFILE", [this](rt::Session&, std::span<rt::Value> a) -> rt::Value {
          const std::string to = a[3].str() + ":" + a[2].str() + "\\" + a[0].str();
          copies_.push_back(to);
          (void)w_.ctx().fs().Copy(a[1].str() + a[0].str(), to);
          return rt::Value(true);
        });
    MakeRoot();
    for (const char* co : {"1.co", "2.co"}) MakeCompany(co);
  }

  std::string New(const std::string& rel) const { return dir_.Sub("data/" + rel); }
  std::string Old(const std::string& rel) const { return dir_.Sub("ZENTHOR/" + rel); }
  void Make(const std::string& path, const std::vector<rdd::FieldSpec>& f,
            const std::vector<Row>& rows = {}) {
    stdfs::create_directories(stdfs::path(path).parent_path());
    testing::MakeTable(maker_, path, f, rows);
  }
  std::vector<std::string> Rows(const std::string& path) { return testing::Rows(maker_, path); }

  void MakeRoot() {
    const std::vector<rdd::FieldSpec> terms = {{"TERMS", 'C', 20}};
    Make(New("terms.dbf"), terms, {Row{{S("stale")}}});
    Make(Old("terms.dbf"), terms,
         {Row{{S("Net 10")}}, Row{{S("Maximum 30 days")}}, Row{{S("MAXIMUM 60")}},
          Row{{S("Net 30")}}});
    Make(New("ckj.dbf"), {{"TYPE", 'C', 8}, {"AMT", 'N', 8, 2}, {"MEMO", 'C', 10}});
    Make(New("glform.dbf"), {{"GLNAME", 'C', 10}, {"GLDESC", 'C', 20}, {"GLACCT", 'C', 6}},
         {Row{{S("T1"), S("Heading")}}, Row{{S("T2"), S("Sales Total: x")}},
          Row{{S("INCOME"), S("Net income")}}, Row{{S("T4"), S("end")}}});
    Make(New("report.dbf"), {{"RPT", 'C', 8}}, {Row{{S("R1")}}, Row{{S("R2")}}});
    Make(New("ms.dbf"), {{"MSCO", 'C', 3}, {"MSNAME", 'C', 20}, {"MSADDED", 'D', 8}},
         {Row{{S("1"), S("Demo"), rt::Value(rt::Date::FromYmd(2026, 1, 5))}},
          Row{{S("7"), S("Other")}}});
    // The dictionary's bags of company tables: one named like its table,
    // further ones, a FOR condition and a key completed by FIELD(2).
    const auto bag = [](const char* file, const char* index, const char* key,
                        const char* cond = "") {
      return Row{{S(file), S(index), S(key), S("Y"), S("N"), S(cond)}};
    };
    Make(New("filedict.dbf"),
         {{"FDFILE", 'C', 8},
          {"FDINDEX", 'C', 8},
          {"FDFIELD", 'C', 60},
          {"FDCODEP", 'C', 1},
          {"FDLOOP", 'C', 1},
          {"FDFOR", 'C', 30}},
         {bag("inv", "inv", "in_keyd"), bag("inv", "invd", "upper(in_desc)"),
          bag("inv", "invcons", "in_keyd", "in_consign=\"Y\""), bag("inven", "inven", "inven_keyd"),
          bag("inven", "invendt", "STR(QTY,4)"), bag("costctr", "costctr", "CC_CODE+FIELD(2)"),
          bag("glm", "glm", "msacct"), bag("credcrd", "credcrd", "vendorname"),
          Row{{S("terms"), S("terms"), S("terms"), S("N"), S("N")}}});
  }

  void MakeCompany(const std::string& co) {
    const std::string n = co + "/";
    const std::vector<rdd::FieldSpec> glm = {{"MSACCT", 'C', 6},
                                             {"MSDESC", 'C', 12},
                                             {"MSTYPE", 'C', 8},
                                             {"MSCAT", 'C', 10},
                                             {"MSBOTH", 'C', 20}};
    Make(New(n + "glm.dbf"), glm);
    Make(Old(n + "glm.dbf"),
         {{"MSACCT", 'C', 6}, {"MSDESC", 'C', 12}, {"MSTYPE", 'C', 1}, {"MSCAT", 'C', 1}},
         {Row{{S("1000"), S("Cash"), S("A"), S("A")}}, Row{{S("2000"), S("Debts"), S("H"), S("L")}},
          Row{{S("3000"), S("Odd"), S("x"), S("q")}},
          Row{{S("4000"), S("Gone"), S("T"), S("R")}, true}});
    const std::vector<rdd::FieldSpec> sm = {
        {"SMFIRSTNM", 'C', 8}, {"SMLASTNM", 'C', 8}, {"SMBOTH", 'C', 16}};
    Make(New(n + "sm.dbf"), sm);
    Make(Old(n + "sm.dbf"), {{"SMFIRSTNM", 'C', 8}, {"SMLASTNM", 'C', 8}},
         {Row{{S(" Ann"), S("Lee")}}, Row{{S(""), S("Solo")}}});
    Make(New(n + "prj.dbf"), {{"PRJ", 'C', 4}});
    Make(Old(n + "prj.dbf"), {{"PRJ", 'C', 4}}, {Row{{S("P1")}}});
    Make(New(n + "costctr.dbf"), {{"CC_CODE", 'C', 3}, {"CC_DESC", 'C', 8}, {"CC_BOTH", 'C', 12}});
    Make(Old(n + "costctr.dbf"), {{"CC_CODE", 'C', 3}, {"CC_DESC", 'C', 8}},
         {Row{{S("01"), S("Shop")}}});
    Make(New(n + "types.dbf"), {{"TYPE", 'C', 3}, {"DESC", 'C', 8}, {"TYPEBOTH", 'C', 12}});
    Make(Old(n + "types.dbf"), {{"TYPE", 'C', 3}, {"DESC", 'C', 8}}, {Row{{S("AB"), S("Cards")}}});
    Make(New(n + "company.dbf"), {{"MSNAME", 'C', 10}, {"MSSTATY", 'N', 3}, {"MSINVOY", 'N', 3}});
    Make(Old(n + "company.dbf"), {{"MSNAME", 'C', 10}, {"MSSTATY", 'N', 3}, {"MSINVOY", 'N', 3}},
         {Row{{S("Shop"), rt::Value::Int(-5), rt::Value::Int(-4)}}});
    const std::vector<rdd::FieldSpec> glform = {
        {"GLNAME", 'C', 10}, {"GLDESC", 'C', 20}, {"GLACCT", 'C', 6}};
    Make(New(n + "glform.dbf"), glform);
    Make(Old(n + "glform.dbf"), glform,
         {Row{{S("HEAD"), S("Top")}}, Row{{S("INCOME  "), S("Income"), S("4000")}},
          Row{{S("EXP"), S("Cost")}}});
    // Check journals: two with "_" in the old folder, one of the new folder
    // with "CKJ_" in its name that keeps its installed contents.
    const std::vector<rdd::FieldSpec> ckj = {{"TYPE", 'C', 1}, {"AMT", 'N', 8, 2}};
    Make(Old(n + "ckj_1.dbf"), ckj,
         {Row{{S("C"), rt::Value::Num(5, 8, 2)}}, Row{{S("D"), rt::Value::Num(6, 8, 2)}, true}});
    Make(Old(n + "ckj_2.dbf"), ckj, {Row{{S("D"), rt::Value::Num(7, 8, 2)}}, Row{{S("x")}}});
    Make(New(n + "CKJ_9.DBF"), {{"TYPE", 'C', 8}}, {Row{{S("KEEP")}}});
    // Items: each consignment key form, and an item that is no consignment.
    const std::vector<rdd::FieldSpec> inv = {
        {"IN_KEYD", 'C', 16}, {"IN_CONSIGN", 'C', 1}, {"IN_DESC", 'C', 12}, {"IN_SHORT", 'C', 6}};
    Make(New(n + "inv.dbf"), inv);
    Make(Old(n + "inv.dbf"), {{"IN_KEYD", 'C', 16}, {"IN_CONSIGN", 'C', 1}, {"IN_DESC", 'C', 12}},
         {Row{{S("9000123WIDGET"), S("Y"), S("Widget long")}},
          Row{{S("(AB)GADGET"), S("Y"), S("Gadget")}}, Row{{S(".5.DONE"), S("Y")}},
          Row{{S("9000007PLAIN"), S("N")}}, Row{{S("(NOCLOSE"), S("Y")}},
          Row{{S("XOTHER"), S("Y")}}});
    const std::vector<rdd::FieldSpec> inven = {{"INVEN_KEYD", 'C', 16}, {"QTY", 'N', 4}};
    Make(New(n + "inven.dbf"), inven);
    Make(Old(n + "inven.dbf"), inven,
         {Row{{S("9000123WIDGET"), rt::Value::Int(1)}}, Row{{S("(AB)GADGET"), rt::Value::Int(2)}},
          Row{{S("9000007PLAIN"), rt::Value::Int(3)}}, Row{{S("9000123WIDGET"), rt::Value::Int(4)}},
          Row{{S("XOTHER"), rt::Value::Int(5)}}});
    // An installed bag: built afresh from the converted records like the
    // bags the company folder lacks.
    tt::MakeBag(w_, co + "\\inven", co + "\\invendt", "STR(QTY,4)");
    Make(New(n + "report.dbf"), {{"RPT", 'C', 8}});
    tt::MakeBag(w_, co + "\\report", co + "\\report", "RPT");
    Make(Old(n + "report.dbf"), {{"RPT", 'C', 8}}, {Row{{S("OLD")}}});
    // A table whose file is named in upper case, beside bags left by an
    // older runtime: its own bag in lower case (stale: built over no
    // records) and another bag that merely begins like it.
    const std::vector<rdd::FieldSpec> credcrd = {{"VENDORNAME", 'C', 12}};
    Make(New(n + "CREDCRD.dbf"), credcrd);
    Make(Old(n + "credcrd.dbf"), credcrd, {Row{{S("Visa")}}, Row{{S("Amex")}}});
    for (const char* stale : {"credcrd.cdx", "credcrdx.cdx"}) {
      rdd::TableOpenOptions options;
      options.exclusive = true;
      auto table = rdd::Table::Open(*env_, New(n + "CREDCRD.dbf"), options);
      ASSERT_TRUE(table.ok());
      auto bag = rdd::CreateCdxBag(*env_, New(n + stale), **table);
      ASSERT_TRUE(bag.ok());
      rdd::OrderSpec spec;
      spec.name = "CREDCRD";
      spec.key_text = "VENDORNAME";
      ASSERT_TRUE((*bag)->CreateOrder(**table, spec, nullptr).ok());
    }
    std::ofstream(Old(n + "invoice.prn")) << "print file of " << co;
  }

  void Run(const std::vector<std::string>& companies) {
    std::vector<rt::Value> list;
    for (const std::string& c : companies) list.push_back(rt::Value::Array({rt::Value(c)}));
    w_.session().DeclarePublic("COMPANIES") = rt::Value::Array(list);
    rt::Call(w_.session(), "FINALIZE", {S("C"), S("C:\\data")});
  }

  // Every table of the new data root, shown.
  std::map<std::string, std::vector<std::string>> Snapshot() {
    std::map<std::string, std::vector<std::string>> out;
    for (const auto& e : stdfs::recursive_directory_iterator(dir_.Sub("data"))) {
      if (e.path().extension() == ".dbf") out[e.path().string()] = Rows(e.path().string());
    }
    return out;
  }
  // The engine's check of a table with its own bag and the named ones.
  std::vector<std::string> BagFaults(const std::string& table,
                                     const std::vector<std::string>& bags) {
    std::vector<std::string> faults;
    const rdd::TableOpenOptions options = maker_.OpenOptions(false, true);
    EXPECT_TRUE(rdd::CheckTable(*env_, table, options.bag_opener, &faults).ok());
    rdd::TableOpenOptions plain;
    plain.read_only = true;
    auto open = rdd::Table::Open(*env_, table, plain);
    if (!open.ok()) return {open.status().ToString()};
    for (const std::string& bag : bags) {
      const std::string path = stdfs::path(table).parent_path().string() + "/" + bag + ".cdx";
      auto opened = rdd::OpenCdxBag(*env_, path, **open, fs::ShareMode::kShared, true);
      if (!opened.ok()) {
        faults.push_back(opened.status().ToString());
        continue;
      }
      EXPECT_TRUE((*opened)->Check(**open, &faults, nullptr).ok());
    }
    return faults;
  }
  // The key of the first tag of the table's own bag.
  std::string KeyOf(const std::string& table) {
    rdd::UseArgs use;
    use.file = table;
    use.new_area = true;
    use.read_only = true;
    if (!maker_.Use(use).ok()) return "";
    rdd::Order* order = rdd::OrderByNumber(*maker_.Area(), 1);
    const std::string key = order ? order->KeyText() : "";
    EXPECT_TRUE(maker_.CloseArea().ok());
    return key;
  }

  std::map<std::string, std::string> OldBytes() {
    std::map<std::string, std::string> out;
    for (const auto& e : stdfs::recursive_directory_iterator(dir_.Sub("ZENTHOR"))) {
      if (e.is_regular_file())
        out[e.path().string()] = *fs::ReadWholeFile(*env_, e.path().string());
    }
    return out;
  }

  // Keeps a copy of the new root and the old data, to start each round of
  // a crash test from.
  void KeepPristine() {
    stdfs::create_directories(dir_.Sub("pristine"));
    for (const char* part : {"data", "ZENTHOR"}) {
      stdfs::copy(dir_.Sub(part), dir_.Sub("pristine/") + part, stdfs::copy_options::recursive);
    }
  }
  void RestorePristine() {
    for (const char* part : {"data", "ZENTHOR"}) {
      stdfs::remove_all(dir_.Sub(part));
      stdfs::copy(dir_.Sub("pristine/") + part, dir_.Sub(part), stdfs::copy_options::recursive);
    }
  }

  qv::testing::TempDir dir_;
  tt::Workstation w_;
  std::unique_ptr<fs::Env> env_;
  rdd::Workspace maker_;
  std::vector<std::string> copies_;
};

TEST_F(FinalizeTest, EveryRuleOfTheCompanyPass) {
  Run({"1.co", "2.co"});
  // Two passes: each deletes the first remaining MAXIMUM line.
  EXPECT_EQ(Rows(New("terms.dbf")), (std::vector<std::string>{"Net 10", "Net 30"}));
  const std::string c = "1.co/";
  EXPECT_EQ(Rows(New(c + "glm.dbf")),
            (std::vector<std::string>{"||Account|Asset|", "1000|Cash|Account|Asset|1000   Cash",
                                      "2000|Debts|Header|Liability|2000   Debts",
                                      "3000|Odd|x|q|3000   Odd"}));
  EXPECT_EQ(Rows(New(c + "sm.dbf")), (std::vector<std::string>{" Ann|Lee|Ann Lee", "|Solo|Solo"}));
  EXPECT_TRUE(Rows(New(c + "prj.dbf")).empty());
  EXPECT_EQ(Rows(New(c + "costctr.dbf")), std::vector<std::string>{"01|Shop|01  Shop"});
  EXPECT_EQ(Rows(New(c + "types.dbf")), (std::vector<std::string>{"||", "AB|Cards|AB  Cards"}));
  EXPECT_EQ(Rows(New(c + "company.dbf")), std::vector<std::string>{"Shop|-3|-3"});
  // The first INCOME line goes; the template's lines from "Total:" on come,
  // and the first INCOME line among them carries the old account.
  EXPECT_EQ(Rows(New(c + "glform.dbf")),
            (std::vector<std::string>{"HEAD|Top|", "EXP|Cost|", "T2|Sales Total: x|",
                                      "INCOME|Net income|4000", "T4|end|"}));
  EXPECT_EQ(Rows(New(c + "ckj1.dbf")), std::vector<std::string>{"Check|5.00|"});
  EXPECT_EQ(Rows(New(c + "ckj2.dbf")), (std::vector<std::string>{"Deposit|7.00|", "x|0.00|"}));
  EXPECT_EQ(Rows(Old(c + "ckj1.dbf")), std::vector<std::string>{"C|5.00"});
  EXPECT_EQ(Rows(New(c + "CKJ_9.DBF")), std::vector<std::string>{"KEEP"});
  EXPECT_EQ(Rows(New(c + "inv.dbf")),
            (std::vector<std::string>{".123.WIDGET|Y|Widget long|Widget",
                                      ".AB.GADGET|Y|Gadget|Gadget", ".5.DONE|Y||",
                                      "9000007PLAIN|N||", "..(NOCLOSE|Y||", "XOTHER|Y||"}));
  EXPECT_EQ(Rows(New(c + "inven.dbf")),
            (std::vector<std::string>{".123.WIDGET|1", ".AB.GADGET|2", "9000007PLAIN|3",
                                      ".123.WIDGET|4", "XOTHER|5"}));
  EXPECT_EQ(Rows(New(c + "report.dbf")), (std::vector<std::string>{"R1", "R2"}));
  // Print files of every company land in the root's 1.co.
  EXPECT_EQ(copies_, (std::vector<std::string>{"C:\\data\\1.co\\invoice.prn",
                                               "C:\\data\\1.co\\invoice.prn"}));
  EXPECT_TRUE(stdfs::exists(New("1.co/invoice.prn")));
  EXPECT_EQ(tables::TextVar(w_.session(), "XXCO"), "2.co\\");
  // Each company's title while it runs, the program's again at the end.
  const auto titles = w_.Transcript("TITLE");
  EXPECT_NE(std::find(titles.begin(), titles.end(), "TITLE\tConversion of company 2.co"),
            titles.end());
  EXPECT_EQ(titles.back(), "TITLE\t  Install    Quorvanta Scheduler");
  // The company list: the demo entry renamed, the second company added,
  // the unconverted one left.
  const std::vector<std::string> listed = Rows(New("ms.dbf"));
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0], "1|Shop|20260105");
  EXPECT_EQ(listed[1], "7|Other|");
  EXPECT_EQ(listed[2].rfind("2|Shop|2026", 0), 0u) << listed[2];  // added today
  // Every bag the dictionary names, and the stale one, hold the converted
  // records: the engine's check finds each consistent.
  for (const char* co : {"1.co", "2.co"}) {
    for (const auto& [table, bags] : std::map<std::string, std::vector<std::string>>{
             {"inv", {"invd", "invcons"}}, {"inven", {"invendt"}}, {"costctr", {}}, {"glm", {}}}) {
      SCOPED_TRACE(std::string(co) + " " + table);
      EXPECT_TRUE(stdfs::exists(New(std::string(co) + "/" + table + ".cdx")));
      EXPECT_EQ(BagFaults(New(std::string(co) + "/" + table + ".dbf"), bags),
                std::vector<std::string>{});
    }
  }
  // The upper-case table's own bag is named as its file is, and the stale
  // copy in lower case is gone; the other bag stays.
  for (const char* co : {"1.co/", "2.co/"}) {
    SCOPED_TRACE(co);
    EXPECT_TRUE(stdfs::exists(New(co + std::string("CREDCRD.cdx"))));
    EXPECT_FALSE(stdfs::exists(New(co + std::string("credcrd.cdx"))));
    EXPECT_TRUE(stdfs::exists(New(co + std::string("credcrdx.cdx"))));
    EXPECT_EQ(BagFaults(New(co + std::string("CREDCRD.dbf")), {}), std::vector<std::string>{});
  }
  EXPECT_EQ(KeyOf(New("1.co/costctr.dbf")), "CC_CODE+CC_DESC");
  EXPECT_EQ(w_.Transcript("ERROR"), std::vector<std::string>{});
  // The log names every table of the run.
  const std::string log = *fs::ReadWholeFile(*env_, New("convert.log"));
  for (const char* table : {"terms", "1.co\\glm.dbf", "2.co\\inven.dbf", "1.co\\ckj2.dbf"}) {
    EXPECT_NE(log.find(table), std::string::npos) << table;
  }
  EXPECT_NE(log.find("glm MSTYPE codes translated: 2"), std::string::npos) << log;
  EXPECT_NE(log.find("inv consignment keys rewritten: 3"), std::string::npos) << log;
}

TEST_F(FinalizeTest, TwiceGivesTheSameDataAndTheOldDataStay) {
  const auto old_before = OldBytes();
  Run({"1.co", "2.co"});
  const auto once = Snapshot();
  auto old_after = OldBytes();
  for (const char* copy : {"1.co/ckj1.dbf", "1.co/ckj2.dbf", "2.co/ckj1.dbf", "2.co/ckj2.dbf"}) {
    EXPECT_EQ(old_after.erase(Old(copy)), 1u) << copy;
  }
  EXPECT_EQ(old_after, old_before);
  Run({"1.co", "2.co"});
  EXPECT_EQ(Snapshot(), once);
}

TEST_F(FinalizeTest, NoCompaniesConvertsOnlyTerms) {
  Run({});
  EXPECT_EQ(Rows(New("terms.dbf")),
            (std::vector<std::string>{"Net 10", "Maximum 30 days", "MAXIMUM 60", "Net 30"}));
  EXPECT_TRUE(Rows(New("1.co/glm.dbf")).empty());
}

// A table left open with a change still in memory is closed when the run
// starts; a write that fails there goes to the run-time error dialog naming
// the table, and Retry writes the change.
TEST_F(FinalizeTest, AFailedWriteOfATableLeftOpenIsReportedAndRetried) {
  rdd::UseArgs use;
  use.file = "C:\\data\\report";
  use.shared = false;  // its changes wait in memory until written
  ASSERT_TRUE(w_.ws().Use(use).ok());
  ASSERT_TRUE(w_.ws().Area()->GoTo(2).ok());
  ASSERT_TRUE(w_.ws().Area()->Put("RPT", S("R9")).ok());
  w_.faults().FailWrite(1, true);
  w_.gui().SetAnswerSource([this] {
    w_.faults().FailWrite(0);
    gui::Answer retry;
    retry.word = gui::Answer::Word::kRetry;
    w_.gui().answers().Push(retry);
  });
  Run({});
  w_.gui().SetAnswerSource(nullptr);
  EXPECT_EQ(w_.Transcript("ERROR"),
            std::vector<std::string>{"ERROR\tWrite error\tC:\\\\data\\\\report.dbf\tretry"});
  EXPECT_EQ(w_.ws().AreaOf("REPORT"), 0);
  EXPECT_EQ(Rows(New("report.dbf")), (std::vector<std::string>{"R1", "R9"}));
  EXPECT_EQ(Rows(New("terms.dbf")),
            (std::vector<std::string>{"Net 10", "Maximum 30 days", "MAXIMUM 60", "Net 30"}));
}

// Every write of a run fails in turn, once, and the run-time error dialog
// takes its default: the log counts a problem (after the dialog, naming
// what was not done), or the failed write changed nothing the run leaves
// (the log's own lines are dropped by design).
TEST_F(FinalizeTest, EveryFailedWriteIsToldAndCounted) {
  const std::string pristine = dir_.Sub("pristine");
  stdfs::copy(dir_.Sub("data"), pristine, stdfs::copy_options::recursive);
  const auto restore = [&] {
    stdfs::remove_all(dir_.Sub("data"));
    stdfs::copy(pristine, dir_.Sub("data"), stdfs::copy_options::recursive);
  };
  const int first = w_.faults().writes();
  Run({"1.co"});
  const int writes = w_.faults().writes() - first;
  const auto expected = Snapshot();
  ASSERT_GT(writes, 0);

  std::set<std::string> told;
  for (int n = 1; n <= writes; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " of " + std::to_string(writes) + " failed");
    restore();
    const size_t errors_before = w_.Transcript("ERROR").size();
    w_.faults().FailWrite(n);
    Run({"1.co"});
    w_.faults().FailWrite(0);
    const bool dialog = w_.Transcript("ERROR").size() > errors_before;
    const std::string log = *fs::ReadWholeFile(*env_, New("convert.log"));
    const size_t end = log.rfind("=== end of run");
    const bool counted =
        end != std::string::npos && log.find(" 0 problem(s)", end) == std::string::npos;
    if (!dialog && !counted) {
      EXPECT_EQ(Snapshot(), expected);
      continue;
    }
    if (dialog) {
      EXPECT_TRUE(counted) << log.substr(end == std::string::npos ? 0 : end);
    }
    for (size_t at = log.find("problem: "); at != std::string::npos;
         at = log.find("problem: ", at + 1)) {
      told.insert(log.substr(at + 9, log.find(" not done", at) - at - 9));
    }
  }
  for (const char* what :
       {"prj emptied", "glform INCOME line deleted", "glform template lines appended",
        "terms MAXIMUM line deleted", "report refilled from the template"}) {
    EXPECT_EQ(told.count(what), 1u) << what;
  }
}

// A run killed at a seeded random moment, then run again, leaves the tables
// one uninterrupted run leaves, and the old data as they were.
TEST_F(FinalizeTest, KilledAnywhereThenRunAgainGivesTheSame) {
  KeepPristine();
  const auto started = std::chrono::steady_clock::now();
  Run({"1.co", "2.co"});
  const auto took = std::chrono::steady_clock::now() - started;
  const auto expected = Snapshot();
  const auto old_expected = OldBytes();

  std::mt19937 random(20261212);
  for (int round = 0; round < 3; ++round) {
    RestorePristine();
    const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(took) *
                       std::uniform_real_distribution<double>(0.05, 0.95)(random);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Runs again and again, so that the signal always finds it running.
      for (;;) Run({"1.co", "2.co"});
    }
    std::this_thread::sleep_for(delay);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child was killed";
    SCOPED_TRACE("killed after " + std::to_string(delay.count()) + " us");
    Run({"1.co", "2.co"});
    EXPECT_EQ(Snapshot(), expected);
    EXPECT_EQ(OldBytes(), old_expected);
  }
}

// The same without timing: a child cut off right after its nth write (the
// Env then drops every write not yet synced, as a power cut does), for a
// seeded sample of n over the writes of a whole run, then run again.
TEST_F(FinalizeTest, CutOffAfterAnyWriteThenRunAgainGivesTheSame) {
  KeepPristine();
  const int before = w_.faults().writes();
  Run({"1.co", "2.co"});
  const int writes = w_.faults().writes() - before;
  const auto expected = Snapshot();
  const auto old_expected = OldBytes();
  ASSERT_GT(writes, 0);

  std::set<int> points = {1, writes};
  std::mt19937 random(20261213);
  while (static_cast<int>(points.size()) < std::min(16, writes)) {
    points.insert(1 + static_cast<int>(random() % static_cast<unsigned>(writes)));
  }
  for (int n : points) {
    RestorePristine();
    SCOPED_TRACE("cut off after write " + std::to_string(n) + " of " + std::to_string(writes));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      alarm(60);  // bounded: a child still running after a minute is killed
      w_.faults().MarkAllDurable();
      w_.faults().CrashAfterWrite(n);
      try {
        Run({"1.co", "2.co"});
      } catch (const rt::QuitRequest&) {
        // past the crash point every write fails: the run may give up
      }
      _exit(w_.faults().dead() && w_.faults().Crash().ok() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child reached write " << n;
    Run({"1.co", "2.co"});
    EXPECT_EQ(Snapshot(), expected);
    EXPECT_EQ(OldBytes(), old_expected);
  }
}

}  // namespace
}  // namespace qv::convert
