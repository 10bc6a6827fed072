// Refilling a 1,000,000-record table by field name (CODE C10, AMOUNT N12.2,
// NAME C30, DDATE D, QTY N6, PRICETX C10, FLAG L, WHENTX C8) into a table
// whose every second field has another type, as the conversion does it;
// and, in the same run, the same refill into the old structure and copying
// the old file byte for byte, the floors any refill stands on. Files live in a temporary folder
// (page cache).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "convert/table_convert.h"
#include "platform/rdd/field_codec.h"
#include "platform/rdd/rdd.h"

namespace qv::convert {
namespace {

constexpr uint32_t kRecords = 1000000;

void Check(const Status& s) {
  if (!s.ok()) {
    std::fprintf(stderr, "%s\n", s.ToString().c_str());
    std::abort();
  }
}

struct BenchFiles {
  std::string dir;
  std::unique_ptr<fs::Env> env = fs::NewHostEnv();
  BenchFiles() {
    char templ[] = "/tmp/qvconvert-XXXXXX";
    dir = mkdtemp(templ);
    MakeOld();
  }
  ~BenchFiles() { std::filesystem::remove_all(dir); }
  std::string Path(const char* name) const { return dir + "/" + name; }

  void MakeOld() {
    Check(rdd::Table::Create(*env, Path("old.dbf"),
                             {{"CODE", 'C', 10, 0},
                              {"AMOUNT", 'N', 12, 2},
                              {"NAME", 'C', 30, 0},
                              {"DDATE", 'D', 8, 0},
                              {"QTY", 'N', 6, 0},
                              {"PRICETX", 'C', 10, 0},
                              {"FLAG", 'L', 1, 0},
                              {"WHENTX", 'C', 8, 0}}));
    rdd::TableOpenOptions o;
    o.exclusive = true;
    auto table = rdd::Table::Open(*env, Path("old.dbf"), o);
    Check(table.status());
    const auto& f = (*table)->fields();
    std::string image = rdd::BlankRecord((*table)->header());
    for (uint32_t i = 0; i < kRecords; ++i) {
      rdd::PutFieldText(f[0], "C" + std::to_string(i), image.data());
      Check(rdd::EncodeField(f[1], rt::Value::Num(i * 0.25, 12, 2), image.data()));
      rdd::PutFieldText(f[2], "NAME OF CUSTOMER " + std::to_string(i % 997), image.data());
      Check(rdd::EncodeField(
          f[3], rt::Value(rt::Date::FromYmd(1990 + i % 30, 1 + i % 12, 1 + i % 28)), image.data()));
      Check(rdd::EncodeField(f[4], rt::Value::Int(i % 1000), image.data()));
      rdd::PutFieldText(f[5], "  " + std::to_string(i % 5000) + ".50", image.data());
      Check(rdd::EncodeField(f[6], rt::Value(i % 2 == 0), image.data()));
      rdd::PutFieldText(f[7], "0" + std::to_string(1 + i % 9) + "/15/85", image.data());
      Check((*table)->AppendRecord(image).status());
    }
    Check((*table)->Close());
  }
};

BenchFiles& Files() {
  static BenchFiles files;
  return files;
}

// Every second field changes type: AMOUNT N->C, DDATE D->C, PRICETX C->N,
// WHENTX C->D; the others keep theirs.
void MakeNew(const std::string& path) {
  Check(rdd::Table::Create(*Files().env, path,
                           {{"CODE", 'C', 10, 0},
                            {"AMOUNT", 'C', 14, 0},
                            {"NAME", 'C', 30, 0},
                            {"DDATE", 'C', 8, 0},
                            {"QTY", 'N', 6, 0},
                            {"PRICETX", 'N', 10, 2},
                            {"FLAG", 'L', 1, 0},
                            {"WHENTX", 'D', 8, 0}}));
}

void BM_ConvertByFieldName(benchmark::State& state) {
  BenchFiles& files = Files();
  MakeNew(files.Path("new.dbf"));
  rdd::Workspace ws(*files.env);
  ConvertOptions options;
  options.dates.epoch = 1939;
  for (auto _ : state) {
    TableReport report = ConvertTable(ws, files.Path("old.dbf"), files.Path("new.dbf"), options);
    if (report.written != kRecords) std::abort();
  }
  state.counters["records_per_s"] = benchmark::Counter(
      static_cast<double>(kRecords) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConvertByFieldName)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same refill into a table of the old structure: every field a byte
// copy, so what remains is reading, checking and writing the records, the
// floor under the conversions above.
void BM_RefillSameTypes(benchmark::State& state) {
  BenchFiles& files = Files();
  const std::string same = files.Path("same.dbf");
  std::filesystem::copy_file(files.Path("old.dbf"), same,
                             std::filesystem::copy_options::overwrite_existing);
  rdd::Workspace ws(*files.env);
  for (auto _ : state) {
    TableReport report = ConvertTable(ws, files.Path("old.dbf"), same, {});
    if (report.written != kRecords) std::abort();
  }
  state.counters["records_per_s"] = benchmark::Counter(
      static_cast<double>(kRecords) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RefillSameTypes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConvertByFieldName_Baseline(benchmark::State& state) {
  BenchFiles& files = Files();
  for (auto _ : state) {
    std::filesystem::copy_file(files.Path("old.dbf"), files.Path("copy.dbf"),
                               std::filesystem::copy_options::overwrite_existing);
  }
  state.counters["records_per_s"] = benchmark::Counter(
      static_cast<double>(kRecords) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConvertByFieldName_Baseline)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qv::convert
