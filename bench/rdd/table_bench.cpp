// The table engine on 1,000,000 records (CODE C10, NAME C30, AMOUNT N12.2,
// DATE D, FLAG L), no index: append all, scan summing AMOUNT, delete every
// 10th record, pack; and reading the file as plain bytes, the physical
// limit of the scan. Files live in a temporary folder (page cache).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "peak_memory.h"
#include "platform/rdd/rdd.h"

namespace qv::rdd {
namespace {

using bench::ReportPeak;

// The *_10m targets build these files with 10,000,000 records.
#ifndef QV_BENCH_RECORDS
#define QV_BENCH_RECORDS 1000000
#endif
// Defaults to one million. The deletes step by 10 up to this count, so with 1,000,000 they mark
// records 10, 20, ... 1,000,000, which is 100,000 records.
constexpr uint32_t kRecords = QV_BENCH_RECORDS;

// Holds the temporary folder and the two table paths under it. The host environment it owns is the
// one every benchmark opens files through.
struct BenchFiles {
  std::string dir;
  std::string table;
  std::string packed;
  std::unique_ptr<fs::Env> env = fs::NewHostEnv();
  BenchFiles() {
    // mkdtemp rewrites the trailing XXXXXX inside this array, which is why it is a writable local
    // array rather than a string literal.
    char templ[] = "/tmp/qvbench-XXXXXX";
    dir = mkdtemp(templ);
    table = dir + "/big.dbf";
    packed = dir + "/pack.dbf";
  }
  // Runs when the static is destroyed at exit and deletes both tables with the folder.
  ~BenchFiles() { std::filesystem::remove_all(dir); }
};

BenchFiles& Files() {
  // Created on first use, so the folder exists before the first benchmark touches it.
  static BenchFiles files;  // one folder for the whole run
  return files;
}

// Any engine failure prints its status and aborts the whole run, so no timing is reported for a
// step that went wrong.
void Check(const Status& s) {
  if (!s.ok()) {
    std::fprintf(stderr, "%s\n", s.ToString().c_str());
    std::abort();
  }
}

TableOpenOptions ExclusiveUse() {
  TableOpenOptions o;
  o.exclusive = true;
  return o;
}

void AppendAll(const std::string& path) {
  fs::Env& env = *Files().env;
  Check(Table::Create(env, path,
                      {{"CODE", 'C', 10, 0},
                       {"NAME", 'C', 30, 0},
                       {"AMOUNT", 'N', 12, 2},
                       {"DATE", 'D', 8, 0},
                       {"FLAG", 'L', 1, 0}}));
  auto table = Table::Open(env, path, ExclusiveUse());
  Check(table.status());
  EngineSettings settings;
  WorkArea area(std::move(table).value(), "BIG", &settings);
  const rt::Date base = rt::Date::FromYmd(2000, 1, 1);
  char code[16];
  // Per record i: CODE is K plus i in nine digits (i=42 gives K000000042, exactly 10 chars);
  // AMOUNT is (i % 100000)*1.25-5000, so i=1 gives -4998.75 and i=100000 gives -5000; DATE is base
  // plus i%9000 days; FLAG is true on every third record.
  for (uint32_t i = 1; i <= kRecords; ++i) {
    auto added = area.Append();
    Check(added.status());
    std::snprintf(code, sizeof code, "K%09u", i);
    // Fields are put by 1-based position, in the order Create listed them.
    Check(area.Put(1, rt::Value(std::string_view(code, 10))));
    Check(area.Put(2, rt::Value(std::string_view("Customer name of thirty chars"))));
    Check(area.Put(3, rt::Value::Num((i % 100000) * 1.25 - 5000, 12, 2)));
    Check(area.Put(4, rt::Value(rt::Date::FromJulian(base.julian() + i % 9000))));
    Check(area.Put(5, rt::Value(i % 3 == 0)));
  }
  Check(area.Close());
}

void BM_Append(benchmark::State& state) {
  // With Iterations(1) and Repetitions(3) this runs three times, each calling Create on the same
  // path.
  for (auto _ : state) AppendAll(Files().table);
  ReportPeak(state);
}

void BM_ScanSumAmount(benchmark::State& state) {
  double sum = 0;
  for (auto _ : state) {
    auto table = Table::Open(*Files().env, Files().table, ExclusiveUse());
    Check(table.status());
    EngineSettings settings;
    WorkArea area(std::move(table).value(), "BIG", &settings);
    // The position is looked up once by name, outside the record loop.
    const int amount = area.FieldPos("AMOUNT");
    sum = 0;
    // Each AMOUNT is read through the work area, so the timing includes field decoding, unlike
    // BM_ReadFile.
    for (Check(area.GoTop()); !area.Eof(); Check(area.Skip(1))) sum += area.Get(amount)->num();
  }
  // Keeps the sum live so the loop cannot be optimised away.
  benchmark::DoNotOptimize(sum);
  ReportPeak(state);
}

void BM_ReadFile(benchmark::State& state) {
  uint64_t total = 0;
  for (auto _ : state) {
    auto file = Files().env->Open(Files().table, fs::OpenMode::kRead);
    Check(file.status());
    std::string buf(1 << 20, '\0');
    size_t got = 0;
    total = 0;
    // The loop stops on the first short read: a file of exactly 3 MiB takes four reads, the last
    // returning 0 bytes.
    do {
      Check((*file)->ReadAt(total, buf.size(), buf.data(), &got));
      total += got;
    } while (got == buf.size());
  }
  benchmark::DoNotOptimize(total);
  ReportPeak(state);
}

void BM_DeleteEvery10th(benchmark::State& state) {
  for (auto _ : state) {
    auto table = Table::Open(*Files().env, Files().table, ExclusiveUse());
    Check(table.status());
    EngineSettings settings;
    WorkArea area(std::move(table).value(), "BIG", &settings);
    // Record numbers are 1-based, so the first one marked is the tenth.
    for (uint32_t r = 10; r <= kRecords; r += 10) {
      Check(area.GoTo(r));
      Check(area.Delete());
    }
    Check(area.Close());
  }
  ReportPeak(state);
}

void BM_Pack(benchmark::State& state) {
  for (auto _ : state) {
    // The copy is left out of the timing; each repetition packs a fresh copy, so the scanned table
    // keeps its deleted records.
    state.PauseTiming();
    std::filesystem::copy_file(Files().table, Files().packed,
                               std::filesystem::copy_options::overwrite_existing);
    state.ResumeTiming();
    auto table = Table::Open(*Files().env, Files().packed, ExclusiveUse());
    Check(table.status());
    Check(Pack(**table));
    Check((*table)->Close());
  }
  ReportPeak(state);
}

// Order matters: the scan and the deletes use the table the append made.
BENCHMARK(BM_Append)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ScanSumAmount)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
// Registered right after the scan, so both read the same file before any record is deleted.
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_DeleteEvery10th)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
// Pack comes last so the file it copies carries the marks BM_DeleteEvery10th made.
BENCHMARK(BM_Pack)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace
}  // namespace qv::rdd
