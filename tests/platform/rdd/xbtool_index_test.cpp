// `xbtool index`, `order`, `seek` and `check` as a user runs them: the built
// binary over a small table in a temporary folder, its output lines and exit
// codes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "rdd_test_util.h"

namespace qv::rdd {
namespace {

// Holds the result of one xbtool run; code stays -1 when popen fails or the process ends by a
// signal instead of exiting.
struct ToolRun {
  int code = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Quotes for the POSIX shell: each embedded ' becomes '\'' (close the quote, add an escaped quote,
// reopen), so it's becomes 'it'\''s'.
std::string ShellWord(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Each test gets its own temporary folder holding t.dbf, builds tags into bag t with xbtool index,
// then runs other verbs and compares their standard output exactly.
class XbtoolIndexTest : public ::testing::Test {
 protected:
  // CODE C6, AMOUNT N8.2, BORN D, OK L; record 3 deleted. The bag "t" the
  // tests build is the table's structural bag, which check opens.
  void SetUp() override {
    // A host environment is needed because xbtool runs as a separate process and reads real files.
    auto env = fs::NewHostEnv();
    ASSERT_TRUE(
        Table::Create(
            *env, dir_.Sub("t.dbf"),
            {{"CODE", 'C', 6, 0}, {"AMOUNT", 'N', 8, 2}, {"BORN", 'D', 8, 0}, {"OK", 'L', 1, 0}},
            /*structural_bag=*/true, testutil::kToday)
            .ok());
    EngineSettings settings;
    WorkArea area(testutil::MustOpen(*env, dir_.Sub("t.dbf"), testutil::Exclusive()), "T",
                  &settings);
    // Records are appended in the order beta (1), alpha (2), Beta (3); alpha's empty born string
    // gives a blank date.
    struct Row {
      const char* code;
      double amount;
      const char* born;
      bool ok;
    };
    for (const Row& r : {Row{"beta", 2.5, "20200102", true}, Row{"alpha", -1, "", false},
                         Row{"Beta", 10, "19991231", true}}) {
      ASSERT_TRUE(*area.Append());
      ASSERT_TRUE(area.Put("CODE", rt::Value(r.code)).ok());
      ASSERT_TRUE(area.Put("AMOUNT", rt::Value::Num(r.amount, 8, 2)).ok());
      ASSERT_TRUE(area.Put("BORN", rt::Value(rt::Date::FromDtos(r.born))).ok());
      ASSERT_TRUE(area.Put("OK", rt::Value(r.ok)).ok());
    }
    // After the loop the area still sits on the last appended record, so record 3 ("Beta") is the
    // one deleted.
    ASSERT_TRUE(area.Delete().ok());
    ASSERT_TRUE(area.Close().ok());
  }

  // Runs xbtool VERB t.dbf ARGS... in the temporary folder.
  ToolRun Tool(const std::string& verb, const std::vector<std::string>& args) {
    return ToolOn("", verb, "t.dbf", args);
  }
  // The same with an environment prefix ("QUORVANTA_DRIVES=... ") and table.
  ToolRun ToolOn(const std::string& env, const std::string& verb, const std::string& table,
                 const std::vector<std::string>& args) {
    // The cd makes the relative "t.dbf" and bag "t" resolve inside the folder. The env prefix is
    // inserted unquoted, so callers quote its values themselves.
    std::string command = "cd " + ShellWord(dir_.path()) + " && " + env + XBTOOL_PATH + " " + verb +
                          " " + ShellWord(table);
    for (const std::string& a : args) command += " " + ShellWord(a);
    // popen captures only standard output, so standard error goes to a file that is read once the
    // process has ended.
    command += " 2>" + ShellWord(dir_.Sub("stderr.txt"));
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buf[4096];
    // Standard output is read to the end before pclose, which waits for the shell and returns its
    // wait status.
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) run.out.append(buf, n);
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = qv::testing::ReadHostFile(dir_.Sub("stderr.txt"));
    return run;
  }

  // Appends the caller's options (key, --for, --descending, --unique) after the bag and tag.
  ToolRun Index(const std::string& tag, const std::vector<std::string>& more) {
    std::vector<std::string> args = {"--bag", "t", "--tag", tag};
    args.insert(args.end(), more.begin(), more.end());
    return Tool("index", args);
  }

  qv::testing::TempDir dir_;
};

TEST_F(XbtoolIndexTest, OrderListsEachTagInKeyOrder) {
  ASSERT_EQ(Index("CODE", {"--key", "UPPER(CODE)"}).code, 0);
  ASSERT_EQ(Index("AMT", {"--key", "AMOUNT", "--descending"}).code, 0);
  // The FOR condition OK leaves out record 2, whose OK is false.
  ASSERT_EQ(Index("BORN", {"--key", "BORN", "--for", "OK"}).code, 0);
  ASSERT_EQ(Index("OKU", {"--key", "OK", "--unique"}).code, 0);
  ASSERT_EQ(Index("EVERYBORN", {"--key", "BORN"}).code, 0);
  struct Case {
    const char* tag;
    std::vector<std::string> more;
    const char* want;
  };
  // Each line is "recno<TAB>key". CODE lists BETA twice, as 1 and then 3, in record order, with
  // keys padded to width 6. --deleted on hides the deleted record 3. AMT descending runs 10, 2.5,
  // -1. A blank date sorts first in EVERYBORN. OKU keeps only record 1 for T.
  const Case cases[] = {
      {"CODE", {}, "2\tALPHA \n1\tBETA  \n3\tBETA  \n"},
      {"CODE", {"--deleted", "on"}, "2\tALPHA \n1\tBETA  \n"},
      {"CODE", {"--deleted", "off"}, "2\tALPHA \n1\tBETA  \n3\tBETA  \n"},
      {"AMT", {}, "3\t10\n1\t2.5\n2\t-1\n"},
      {"BORN", {}, "3\t19991231\n1\t20200102\n"},
      {"EVERYBORN", {}, "2\t\n3\t19991231\n1\t20200102\n"},
      {"OKU", {}, "2\tF\n1\tT\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    std::vector<std::string> args = {"--bag", "t", "--tag", c.tag};
    args.insert(args.end(), c.more.begin(), c.more.end());
    ToolRun run = Tool("order", args);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, c.want);
  }
}

TEST_F(XbtoolIndexTest, SeekPrintsTheFoundRecordAndExitsByFound) {
  ASSERT_EQ(Index("CODE", {"--key", "UPPER(CODE)"}).code, 0);
  ASSERT_EQ(Index("AMT", {"--key", "AMOUNT"}).code, 0);
  ASSERT_EQ(Index("BORN", {"--key", "BORN"}).code, 0);
  ASSERT_EQ(Index("OK", {"--key", "OK"}).code, 0);
  struct Case {
    const char* tag;
    std::vector<std::string> key;
    int code;
    const char* out;
  };
  // Exit code 0 means found and 1 means not found. A soft seek prints the next key if one exists:
  // "AZ" lands on BETA, while "ZZ" has nothing after it. An empty BORN key finds record 2's blank
  // date.
  const Case cases[] = {
      {"CODE", {"ALPHA"}, 0, "2\tALPHA \n"},
      {"CODE", {"BE"}, 0, "1\tBETA  \n"},            // a prefix finds the first
      {"CODE", {"AZ"}, 1, ""},                       // not found: no line
      {"CODE", {"AZ", "--soft"}, 1, "1\tBETA  \n"},  // soft: the next key, still exit 1
      {"CODE", {"ZZ", "--soft"}, 1, ""},             // past the end
      {"AMT", {"2.5"}, 0, "1\t2.5\n"},
      {"AMT", {"-1"}, 0, "2\t-1\n"},
      {"AMT", {"3"}, 1, ""},
      {"BORN", {"19991231"}, 0, "3\t19991231\n"},
      {"BORN", {""}, 0, "2\t\n"},
      {"OK", {"T"}, 0, "1\tT\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " " + c.key.front());
    std::vector<std::string> args = {"--bag", "t", "--tag", c.tag};
    args.insert(args.end(), c.key.begin(), c.key.end());
    ToolRun run = Tool("seek", args);
    EXPECT_EQ(run.code, c.code) << run.err;
    EXPECT_EQ(run.out, c.out);
  }
  // A non-numeric key for a numeric tag is an error: exit 1 with "not a number" on standard error.
  ToolRun bad = Tool("seek", {"--bag", "t", "--tag", "AMT", "many"});
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.err.find("not a number"), std::string::npos) << bad.err;
}

TEST_F(XbtoolIndexTest, CheckVerifiesTheBagsTags) {
  ASSERT_EQ(Index("CODE", {"--key", "UPPER(CODE)"}).code, 0);
  ASSERT_EQ(Index("AMT", {"--key", "AMOUNT", "--unique"}).code, 0);
  ToolRun sound = Tool("check", {});
  EXPECT_EQ(sound.code, 0) << sound.out << sound.err;
  EXPECT_NE(sound.out.find("sound"), std::string::npos);

  // The size check makes sure the overwritten final 512 bytes are not the whole file; AMT was
  // built last, so its root page is the one filled with 0xFF.
  std::string bytes = qv::testing::ReadHostFile(dir_.Sub("t.cdx"));
  ASSERT_GT(bytes.size(), 1024u);
  std::fill(bytes.end() - 512, bytes.end(), '\xff');  // the last tag's root page
  qv::testing::WriteHostFile(dir_.Sub("t.cdx"), bytes);
  ToolRun damaged = Tool("check", {});
  EXPECT_EQ(damaged.code, 1);
  // rfind(prefix, 0) == 0 requires the output to begin with the fault line naming the bag file and
  // tag AMT.
  EXPECT_EQ(damaged.out.rfind("fault: t.cdx: tag AMT: ", 0), 0u) << damaged.out;
}

// A bag named on the command line is found in any case, as the engine finds
// it: the media's upper-case "CRED.CDX" for "CRED" or "cred.cdx".
TEST_F(XbtoolIndexTest, BagIsFoundInAnyCase) {
  // The bag is written as CRED.cdx and then renamed to an all upper-case name, as the media spells
  // it.
  ASSERT_EQ(Tool("index", {"--bag", "CRED", "--tag", "CODE", "--key", "UPPER(CODE)"}).code, 0);
  ASSERT_EQ(std::rename(dir_.Sub("CRED.cdx").c_str(), dir_.Sub("CRED.CDX").c_str()), 0);
  // Every spelling, with or without the extension, must resolve to the renamed CRED.CDX and list
  // the same three records.
  for (const char* bag : {"CRED", "cred", "cred.cdx", "CRED.CDX"}) {
    SCOPED_TRACE(bag);
    ToolRun run = Tool("order", {"--bag", bag, "--tag", "CODE"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "2\tALPHA \n1\tBETA  \n3\tBETA  \n");
  }
}

// Run in a folder that holds mapped drive C, xbtool leaves the folder
// unmapped and still resolves Windows paths through drive C.
TEST_F(XbtoolIndexTest, FolderHoldingAMappedDriveStaysUnmapped) {
  // The table moves into subfolder c, which QUORVANTA_DRIVES maps as drive C, while the tool still
  // runs in the parent folder.
  ASSERT_EQ(::mkdir(dir_.Sub("c").c_str(), 0755), 0);
  ASSERT_EQ(std::rename(dir_.Sub("t.dbf").c_str(), dir_.Sub("c/t.dbf").c_str()), 0);
  const std::string env = "QUORVANTA_DRIVES=C=" + ShellWord(dir_.Sub("c")) + " ";
  // C:\T.DBF must reach c/t.dbf even though the case differs from the file on disk.
  ToolRun dump = ToolOn(env, "dump", "C:\\T.DBF", {});
  EXPECT_EQ(dump.code, 0) << dump.err;
  EXPECT_NE(dump.out.find("alpha"), std::string::npos) << dump.out;
  ToolRun eval = ToolOn(env, "eval", "FILE('C:\\T.DBF')", {});
  EXPECT_EQ(eval.code, 0) << eval.err;
  // eval prints the value's type, a tab, then the value; FILE() must see the table through drive
  // C.
  EXPECT_EQ(eval.out, "L\t.T.\n");
}

// Each malformed command must exit with code 2 and print the index usage text on standard error;
// the third case gives --deleted a value other than on or off.
TEST_F(XbtoolIndexTest, MalformedCommandsShowTheUsage) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"index", {"--bag", "t", "--tag", "X"}},                        // no --key
      {"order", {"--bag", "t"}},                                      // no --tag
      {"order", {"--bag", "t", "--tag", "X", "--deleted", "maybe"}},  //
      {"seek", {"--bag", "t", "--tag", "X"}},                         // no KEY
      {"order", {"--bag", "t", "--tag", "X", "--unique"}},            // index's option
  };
  for (const auto& [verb, args] : cases) {
    SCOPED_TRACE(verb + " " + args.back());
    ToolRun run = Tool(verb, args);
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("usage: xbtool index"), std::string::npos) << run.err;
  }
  // A well-formed command naming a missing tag is an error rather than a usage fault: exit 1 with
  // a message.
  ToolRun missing = Tool("order", {"--bag", "t", "--tag", "NOSUCH"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_FALSE(missing.err.empty());
}

}  // namespace
}  // namespace qv::rdd
