// Company setup on the built media: the folder tree, the company record,
// the templates as the file dictionary says, ckj1 and its bag, the rental
// defaults, sm, serve, flags and the cash-sale customer, for a new code and
// again for an existing one; and the menu's guard before it.
#include "company/company_setup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "company/company_defaults.h"
#include "company/new_company_check.h"
#include "company_fixture.h"
#include "platform/runtime/mem_file.h"
#include "platform/runtime/procedures.h"

namespace qv::company {
namespace {

using testing::CompanyFixture;
using testing::ReadTable;
using testing::Record;

namespace fs_ = std::filesystem;

// The company templates of the media's file dictionary: name and whether
// only the structure is copied.
std::vector<std::pair<std::string, bool>> CompanyTemplates(const CompanyFixture& f) {
  std::vector<std::pair<std::string, bool>> out;
  for (const Record& row : ReadTable(f.Data("filedict.dbf"))) {
    const std::string cls = row.Text("FDBACKUP");
    // Rows whose FDBACKUP class is "I" or "H" are skipped, and so is every row whose FDCODEP is
    // not "Y"; only the rows left count as company templates.
    if (cls == "I" || cls == "H" || row.Text("FDCODEP") != "Y") continue;
    std::string name = row.Text("FDFILE");
    // FDFILE comes back padded to its width, so trailing blanks are cut before ".dbf" is appended:
    // "glm     " becomes "glm". An all-blank name gives npos, and npos + 1 wraps to 0, so the
    // whole string is erased.
    name.erase(name.find_last_not_of(' ') + 1);
    out.emplace_back(name, row.Text("FDSTRUC") == "Y");
  }
  return out;
}

std::string Lower(std::string s) {
  // The char goes through unsigned char first because std::tolower is undefined for negative
  // values other than EOF.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A file of the company folder whatever the case of its name.
std::string Find(const CompanyFixture& f, const std::string& folder, const std::string& name) {
  // Names are compared in lower case because the setup may write a file as COMPANY.DBF or
  // company.dbf, and the host file system may tell the two apart.
  for (const auto& entry : fs_::directory_iterator(f.Data(folder))) {
    if (Lower(entry.path().filename().string()) == Lower(name)) return entry.path().string();
  }
  // With no match, the path is still built, so a caller's exists check or ReadTable fails on that
  // path.
  return f.Data(folder + "/" + name);
}

TEST(CompanySetup, TheFirstPeriodFollowsTheWorkingDate) {
  struct Case {
    rt::Date date;
    int month;
    int year;
  };
  // Each expected period is the month of the date 31 days later: Dec 15 gives Jan 15, 2027; Mar 15
  // gives Apr 15; Jan 31 gives Mar 3; Dec 1 gives Jan 1, 2027.
  const Case cases[] = {
      {rt::Date::FromYmd(2026, 12, 15), 1, 2027},  // December: January of the next year
      {rt::Date::FromYmd(2026, 3, 15), 4, 2026},
      {rt::Date::FromYmd(2026, 1, 31), 3, 2026},  // 31 days later is March 3
      {rt::Date::FromYmd(2026, 12, 1), 1, 2027},
  };
  for (const Case& c : cases) {
    const FirstPeriod p = FirstPeriodOf(c.date);
    EXPECT_EQ(p.month, c.month) << c.date.Dtos();
    EXPECT_EQ(p.year, c.year) << c.date.Dtos();
  }
}

// The parameter is the month of the working date, and the day is always the 15th.
class CompanySetupTest : public ::testing::TestWithParam<int> {};

TEST_P(CompanySetupTest, ANewCompanyGetsItsFoldersTablesAndDefaults) {
  CompanyFixture f;
  const int month = GetParam();
  const rt::Date date = rt::Date::FromYmd(2026, month, 15);
  // A company list entry names the new company.
  testing::AppendRows(f.Data("ms.dbf"),
                      {{{"MSCO", rt::Value("17")}, {"MSNAME", rt::Value("Seventeen")}},
                       {{"MSCO", rt::Value("7")}, {"MSNAME", rt::Value("Lucky Seven")}}});
  // "17" is listed before "7", so the name check below fails if a code is matched by its prefix
  // instead of in full.
  f.SetUpCompany("7", date);

  // Each folder in kCompanySubfolders must exist below the new company folder.
  for (const char* sub : kCompanySubfolders) {
    EXPECT_TRUE(fs_::is_directory(f.Data(std::string("7.co/") + sub))) << sub;
  }
  EXPECT_EQ(f.session().Find("XXVCOID")->str(), "7");
  // The company folder is kept relative to the data folder and ends in a backslash, as on Windows.
  EXPECT_EQ(f.session().Find("XXCO")->str(), "7.co\\");
  EXPECT_EQ(f.session().Find("XXVCO")->str(), "7.co\\");
  EXPECT_EQ(f.session().Find("ALLFLAG")->str(), "Y");
  EXPECT_EQ(f.session().Find("DO_PROC")->str(), "MSC");

  const std::vector<Record> company = ReadTable(Find(f, "7.co", "company.dbf"));
  ASSERT_EQ(company.size(), 1u);
  const Record& co = company[0];
  // MSCO is three characters wide, so "7" reads back as "7  ".
  EXPECT_EQ(co.Text("MSCO"), "7  ");
  EXPECT_EQ(co.Text("MSNAME").substr(0, 11), "Lucky Seven") << "the whole code is matched";
  // A number default is compared as a double. A text default is compared only over its own length,
  // because the stored field carries padding up to its width.
  for (const FieldDefault& d : CompanyRecordDefaults()) {
    const rt::Value& got = co.fields.at(std::string(d.name));
    if (d.value.IsNumber()) {
      EXPECT_DOUBLE_EQ(got.num(), d.value.num()) << d.name;
    } else {
      EXPECT_EQ(got.str().substr(0, d.value.str().size()), d.value.str()) << d.name;
    }
  }
  // Month 12 gives MSCURRMO 1 and MSCURRYR 2027; month 3 gives 4 and 2026, matching FirstPeriodOf.
  EXPECT_EQ(co.Num("MSCURRMO"), month == 12 ? 1 : month + 1);
  EXPECT_EQ(co.Num("MSCURRYR"), month == 12 ? 2027 : 2026);

  // A copied template holds as many records as its source, or none when only the structure is
  // copied. clm, sm, flags and serve are exceptions, since setup then adds its own records.
  for (const auto& [name, structure_only] : CompanyTemplates(f)) {
    SCOPED_TRACE(name);
    const std::string source = Find(f, ".", name + ".dbf");
    if (!fs_::exists(source)) continue;  // a missing template is skipped
    const std::vector<Record> copied = ReadTable(Find(f, "7.co", name + ".dbf"));
    const size_t expected = structure_only ? 0 : ReadTable(source).size();
    if (name == "clm") {
      EXPECT_EQ(copied.size(), 1u) << "the cash-sale customer";
    } else if (name == "sm" || name == "flags") {
      EXPECT_EQ(copied.size(), 1u);
    } else if (name == "serve") {
      EXPECT_EQ(copied.size(), 2u);
    } else {
      EXPECT_EQ(copied.size(), expected);
    }
  }

  // ckj1 is checked separately: it is empty, its header marks a structural bag, ckj1.cdx holds
  // just the tag CKJ1 keyed on "indx", and CheckTable finds no fault.
  const std::string ckj1 = Find(f, "7.co", "ckj1.dbf");
  EXPECT_TRUE(ReadTable(ckj1).empty());
  EXPECT_TRUE(testing::HasStructuralBag(ckj1));
  EXPECT_EQ(testing::BagTags(Find(f, "7.co", "ckj1.cdx")),
            (std::vector<std::pair<std::string, std::string>>{{"CKJ1", "indx"}}));
  EXPECT_TRUE(testing::CheckFaults(ckj1).empty());

  // rental.mem is read into a fresh Session through the host Env, so nothing from the fixture's
  // session can satisfy these checks.
  auto env = fs::NewHostEnv();
  rt::Session loaded;
  ASSERT_TRUE(rt::RestoreMem(*env, Find(f, "7.co", "rental.mem"), loaded, true).ok());
  for (const FieldDefault& d : RentalDefaults()) {
    const rt::Value* v = loaded.Find(d.name);
    ASSERT_NE(v, nullptr) << d.name;
    if (d.value.IsNumber()) {
      EXPECT_DOUBLE_EQ(v->num(), d.value.num()) << d.name;
    } else {
      // Unlike the table fields above, rental text values are compared whole.
      EXPECT_EQ(v->str(), d.value.str()) << d.name;
    }
  }

  const std::vector<Record> sm = ReadTable(Find(f, "7.co", "sm.dbf"));
  ASSERT_EQ(sm.size(), 1u);
  // SMID is five characters wide, so 0 reads "    0". SMLASTNM must equal the company's MSNAME
  // with its padding.
  EXPECT_EQ(sm[0].Text("SMID"), "    0");
  EXPECT_EQ(sm[0].Text("SMLASTNM"), co.Text("MSNAME"));
  const std::vector<Record> serve = ReadTable(Find(f, "7.co", "serve.dbf"));
  ASSERT_EQ(serve.size(), 2u);
  // serve gets exactly two records, NOTE first and then MISC, each padded to six characters.
  EXPECT_EQ(serve[0].Text("SRV_CODE"), "NOTE  ");
  EXPECT_EQ(serve[1].Text("SRV_CODE"), "MISC  ");
  const std::vector<Record> flags = ReadTable(Find(f, "7.co", "flags.dbf"));
  ASSERT_EQ(flags.size(), 1u);
  // The single flags record is blank: MESSAGE is 40 spaces and JF is one space.
  EXPECT_EQ(flags[0].Text("MESSAGE"), std::string(40, ' '));
  EXPECT_EQ(flags[0].Text("JF"), " ");

  const std::vector<Record> clm = ReadTable(Find(f, "7.co", "clm.dbf"));
  ASSERT_EQ(clm.size(), 1u);
  // PMID is seven characters wide, and PMACCESS takes the working date that was passed to
  // SetUpCompany.
  EXPECT_EQ(clm[0].Text("PMID"), "      0");
  EXPECT_EQ(clm[0].Text("PMLASTNM").substr(0, 9), "CASH SALE");
  EXPECT_EQ(clm[0].fields.at("PMACCESS").date(), date);
  EXPECT_EQ(clm[0].Text("PMFINANCE"), "NO ");
  EXPECT_TRUE(fs_::exists(Find(f, "7.co/clmfoto", "0.bmp")));
  EXPECT_TRUE(fs_::exists(Find(f, "7.co", "color.mem")));

  const std::vector<Record> terminal = ReadTable(f.Data("terminal.dbf"));
  // Only the first terminal row moves to the new code; the second one keeps company 1.
  EXPECT_EQ(terminal[0].Text("XXTCO"), "7  ") << "this workstation works in the new company";
  EXPECT_EQ(terminal[1].Text("XXTCO"), "1  ");
}

// 12 covers the rollover into the next year, and 3 covers a plain month step.
INSTANTIATE_TEST_SUITE_P(DecemberAndMarch, CompanySetupTest, ::testing::Values(12, 3));

TEST(CompanySetup, AnExistingCompanyIsSetUpAgainButKeepsItsRentalDefaults) {
  CompanyFixture f;
  f.SetUpCompany("8", rt::Date::FromYmd(2026, 12, 15));
  const std::string rental = Find(f, "8.co", "rental.mem");
  // The company's own rental settings, changed since.
  auto env = fs::NewHostEnv();
  rt::Session own;
  // A changed RENTRATE of 12.5 is saved with the "rent*" pattern, so the second setup can be shown
  // to leave the file exactly as it is.
  own.DeclarePublic("RENTRATE") = rt::Value::Num(12.5, 10, 2);
  ASSERT_TRUE(rt::SaveMem(*env, rental, own, "rent*").ok());
  const std::string before = qv::testing::ReadHostFile(rental);
  // The extra glm row makes the count compared below prove that the table was replaced by the
  // template and not kept.
  testing::AppendRows(Find(f, "8.co", "glm.dbf"), {{{"MSACCT", rt::Value("1000")}}});

  f.SetUpCompany("8", rt::Date::FromYmd(2026, 3, 15));
  EXPECT_EQ(qv::testing::ReadHostFile(rental), before) << "left byte for byte";
  EXPECT_EQ(ReadTable(Find(f, "8.co", "company.dbf")).size(), 1u) << "recreated with one record";
  // The March date of the second run gives 4, replacing the 1 that the December run wrote.
  EXPECT_EQ(ReadTable(Find(f, "8.co", "company.dbf"))[0].Num("MSCURRMO"), 4);
  EXPECT_EQ(ReadTable(Find(f, "8.co", "glm.dbf")).size(), ReadTable(f.Data("glm.dbf")).size())
      << "the template copied over the company's table";
  const std::vector<Record> serve = ReadTable(Find(f, "8.co", "serve.dbf"));
  ASSERT_EQ(serve.size(), 2u) << "serve's template is copied before its two records";
  EXPECT_EQ(ReadTable(Find(f, "8.co", "sm.dbf")).size(), 1u);
  EXPECT_EQ(ReadTable(Find(f, "8.co", "clm.dbf")).size(), 1u);
}

TEST(CompanySetup, CashSaleComesFirstThenTheFormerCustomersInOrder) {
  CompanyFixture f;
  f.SetUpCompany("9", rt::Date::FromYmd(2026, 3, 15));
  const std::string clm = Find(f, "9.co", "clm.dbf");
  testing::AppendRows(clm, {{{"PMID", rt::Value("    101")}, {"PMLASTNM", rt::Value("ADAMS")}},
                            {{"PMID", rt::Value("    102")}, {"PMLASTNM", rt::Value("BAKER")}},
                            {{"PMID", rt::Value("    103")}, {"PMLASTNM", rt::Value("CLARK")}}});
  // Before the call, clm holds setup's cash-sale record followed by ADAMS, BAKER and CLARK.
  rt::Call(f.session(), "CASHSALE", {});
  const std::vector<Record> after = ReadTable(clm);
  std::vector<std::string> names;
  for (const Record& r : after) names.push_back(r.Text("PMLASTNM").substr(0, 9));
  // A second CASH SALE row comes before the three customers, and the first row has PMID 0.
  EXPECT_EQ(names, (std::vector<std::string>{"CASH SALE", "CASH SALE", "ADAMS    ", "BAKER    ",
                                             "CLARK    "}));
  EXPECT_EQ(after[0].Text("PMID"), "      0");
  // Every ERROR line in the transcript becomes its own failure, with the line as the message.
  for (const std::string& l : f.Lines("ERROR")) ADD_FAILURE() << l;
  (void)f.ctx().workspace().CloseAll();
  // The workspace is closed first, so only a file left on disk could fail this check.
  EXPECT_FALSE(std::filesystem::exists(f.Data("tftemp1.dbf")))
      << "the scratch table is not left in the data folder";
}

// A setup that cannot make its company record stops there; the folder it
// made goes again, while an existing company's folder stays.
TEST(CompanySetup, StoppedPartWayLeavesNoHalfBuiltFolder) {
  CompanyFixture f;
  f.SetUpCompany("5", rt::Date::FromYmd(2026, 3, 15));
  ASSERT_TRUE(std::filesystem::exists(f.Data("5.co/company.dbf")));
  (void)f.ctx().workspace().CloseAll();
  // The data folder's company template is damaged: no company table can be made.
  qv::testing::WriteHostFile(f.Data("company.dbf"), std::string("\x03garbage", 8));
  // Company 7 has no folder of its own yet, so the failed setup must remove the one it made.
  f.SetUpCompany("7", rt::Date::FromYmd(2026, 3, 15));
  EXPECT_FALSE(std::filesystem::exists(f.Data("7.co")));
  // Company 5 already existed, so its folder and company table survive a second failed setup.
  f.SetUpCompany("5", rt::Date::FromYmd(2026, 3, 15));
  EXPECT_TRUE(std::filesystem::exists(f.Data("5.co/company.dbf")));
  (void)f.ctx().workspace().CloseAll();
}

TEST(NewCompanyCheck, CodesThatCannotNameAFolderAreRefused) {
  const std::pair<const char*, bool> cases[] = {
      {"7", true},     {"ABC", true},   {" 12", true}, {"", false},     {"   ", false},
      {"ABCD", false}, {"a/b", false},  {"A:", false}, {"?", false},    {"a*", false},
      {"CON", false},  {"lpt1", false}, {"COM", true}, {"a\"b", false}, {"<", false},
      {".", false},    {"..", false},   {".7", false}, {"7.", false},   {"a.b", true},
      {" ..", false},
  };
  for (const auto& [code, ok] : cases) {
    // With 3 as the second argument, "ABC" passes and "ABCD" is refused. CON and lpt1 are refused
    // in either case, while COM passes. A dot is refused at either end but allowed inside, as in
    // "a.b". A leading blank passes, but a code of only blanks is refused.
    EXPECT_EQ(CodeFault(code, 3).empty(), ok) << '"' << code << '"';
  }
}

TEST(NewCompanyCheck, AnExistingCompanyIsNamedInAQuestionDefaultNo) {
  CompanyFixture f;
  f.SetUpCompany("1", rt::Date::FromYmd(2026, 3, 15));  // the demo company's code
  struct Case {
    const char* code;
    const char* answer;  // "" : none queued
    bool runs;
    bool asked;
  };
  // "1  " still finds company 1 despite its padding. With no queued answer, the default No applies
  // and the setup does not run. "5" runs without a question, and blank or "x|y" are refused before
  // any question is asked.
  const Case cases[] = {
      {"1  ", "", false, true}, {"1", "no", false, true},  {"1", "yes", true, true},
      {"5", "", true, false},   {"   ", "", false, false}, {"x|y", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // The counts are taken before the call, so only lines written by this case are compared.
    const size_t questions = f.Lines("QUESTION").size();
    const size_t boxes = f.Lines("MESSAGE").size();
    // The answer is queued before the call, through script(), which needs the headless front end
    // that the default fixture makes.
    if (*c.answer) f.script().answers().Push(gui::ParseAnswer(c.answer).value());
    const rt::Value ran = rt::Call(f.session(), "CHKNEWCO", {rt::Value(c.code)});
    EXPECT_EQ(ran.logical(), c.runs);
    EXPECT_EQ(f.Lines("QUESTION").size() > questions, c.asked);
    if (c.asked) {
      const std::string q = f.Lines("QUESTION").back();
      EXPECT_NE(q.find("Company 1"), std::string::npos) << q;
      EXPECT_NE(q.find("replaces its tables by empty ones"), std::string::npos) << q;
      // Transcript fields are separated by tabs, so "\tno\t" shows No as the default answer.
      EXPECT_NE(q.find("\tno\t"), std::string::npos) << "default No: " << q;
    }
    if (!c.runs && !c.asked) {
      // A refusal without a question must still add a message box saying that no company was set
      // up.
      ASSERT_GT(f.Lines("MESSAGE").size(), boxes);
      EXPECT_NE(f.Lines("MESSAGE").back().find("No company was set up"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace qv::company
