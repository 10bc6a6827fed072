// CDX tags on the 1,000,000-record table (CODE C10, NAME C30, AMOUNT N12.2,
// DATE D, FLAG L; names drawn at random per record, as a real table's
// are): build a tag on UPPER(NAME) and on AMOUNT (each next to std::sort of
// the same keys, the limit of a build), 100,000 seeks on the name tag (about
// half hit), a scan summing AMOUNT in name order, delete every 10th record
// with both tags open, and pack with both tags rebuilt. The scan and the
// deletes each have a plain C++ twin doing the same file reads and writes
// record by record (pread/pwrite of each record, no engine). Every
// benchmark reports the peak resident memory while it ran.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "peak_memory.h"
#include "platform/rdd/rdd.h"

namespace qv::rdd {
namespace {

using bench::PeakMbSinceLast;
using bench::ReportPeak;

// The *_10m targets build these files with 10,000,000 records.
#ifndef QV_BENCH_RECORDS
#define QV_BENCH_RECORDS 1000000
#endif
constexpr uint32_t kRecords = QV_BENCH_RECORDS;
constexpr uint32_t kSeeks = 100000;

void Check(const Status& s) {
  if (!s.ok()) {
    std::fprintf(stderr, "%s\n", s.ToString().c_str());
    std::abort();
  }
}

// A well-mixed hash of n: record n's fields owe nothing to its neighbours'.
uint64_t Mix(uint64_t n) {
  n += 0x9E3779B97F4A7C15ull;
  n = (n ^ (n >> 30)) * 0xBF58476D1CE4E5B9ull;
  n = (n ^ (n >> 27)) * 0x94D049BB133111EBull;
  return n ^ (n >> 31);
}

// Record n's name, in mixed case; a name now and then repeats by chance, as
// in a real table. The number is always even, so a key ending in an odd
// digit is never found.
std::string NameOf(uint32_t n) {
  static const char* kWords[] = {"smith", "Jones", "ADAMS", "miller", "Baker", "cLARK", "young"};
  const uint64_t h = Mix(n);
  char text[40];
  std::snprintf(text, sizeof text, "%s %s %06u", kWords[h % 7], kWords[(h >> 8) % 7],
                static_cast<unsigned>((h >> 16) % 400000 * 2));
  return text;
}

struct Files {
  std::string dir, table, bag, packed, packed_bag;
  std::unique_ptr<fs::Env> env = fs::NewHostEnv();
  BagOpener opener = CdxBagOpener();
  Files() {
    char templ[] = "/tmp/qvidx-XXXXXX";
    dir = mkdtemp(templ);
    table = dir + "/big.dbf";
    bag = dir + "/big.cdx";
    packed = dir + "/pk.dbf";
    packed_bag = dir + "/pk.cdx";
    Make();
  }
  ~Files() { std::filesystem::remove_all(dir); }

  TableOpenOptions Exclusive() const {
    TableOpenOptions o;
    o.exclusive = true;
    o.bag_opener = &opener;
    return o;
  }
  std::unique_ptr<WorkArea> Open(const std::string& path, const EngineSettings* settings) const {
    auto t = Table::Open(*env, path, Exclusive());
    Check(t.status());
    return std::make_unique<WorkArea>(std::move(t).value(), "BIG", settings);
  }

  void Make() {
    Check(Table::Create(*env, table,
                        {{"CODE", 'C', 10, 0},
                         {"NAME", 'C', 30, 0},
                         {"AMOUNT", 'N', 12, 2},
                         {"DATE", 'D', 8, 0},
                         {"FLAG", 'L', 1, 0}},
                        true));
    EngineSettings settings;
    auto area = Open(table, &settings);
    const int64_t base = rt::Date::FromYmd(2000, 1, 1).julian();
    char code[16];
    for (uint32_t i = 1; i <= kRecords; ++i) {
      Check(area->Append().status());
      std::snprintf(code, sizeof code, "K%09u", i);
      Check(area->Put(1, rt::Value(std::string_view(code, 10))));
      Check(area->Put(2, rt::Value(NameOf(i))));
      Check(area->Put(3, rt::Value::Num(((i * 7919u) % 200000) * 0.5 - 50000, 12, 2)));
      Check(area->Put(4, rt::Value(rt::Date::FromJulian(base + i % 9000))));
      Check(area->Put(5, rt::Value(i % 3 == 0)));
      if (i % 65536 == 0) Check(area->Flush());  // appends stay buffered until a flush
    }
    Check(area->Close());
  }
};

Files& TheFiles() {
  static Files files;  // one table for the whole run
  return files;
}

void BuildTag(benchmark::State& state, const char* name, const char* key) {
  Files& f = TheFiles();
  (void)PeakMbSinceLast();  // not the table's making
  for (auto _ : state) {
    EngineSettings settings;
    auto area = f.Open(f.table, &settings);
    Check(OrderCreate(*area, f.bag, OrderSpec{name, key, "", false, false}, nullptr));
    Check(area->Close());
  }
  ReportPeak(state);
}

void BM_BuildNameTag(benchmark::State& state) { BuildTag(state, "NAME", "UPPER(NAME)"); }
void BM_BuildAmountTag(benchmark::State& state) { BuildTag(state, "AMOUNT", "AMOUNT"); }

// The comparison sorts below free a million small strings and a big array;
// the allocator would keep that memory and charge it to the engine's peak.
void ReleaseHeap() { malloc_trim(0); }

// std::sort of the same keys with their record numbers, the keys already in
// memory: what a build cannot beat.
void BM_StdSortNameKeys(benchmark::State& state) {
  using Entry = std::pair<std::array<char, 30>, uint32_t>;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Entry> keys(kRecords);
    for (uint32_t i = 0; i < kRecords; ++i) {
      std::string k = NameOf(i + 1);
      k.resize(30, ' ');
      for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      std::memcpy(keys[i].first.data(), k.data(), 30);
      keys[i].second = i + 1;
    }
    state.ResumeTiming();
    std::sort(keys.begin(), keys.end());
    benchmark::DoNotOptimize(keys.data());
  }
  ReportPeak(state);
  ReleaseHeap();
}

void BM_StdSortAmountKeys(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::pair<double, uint32_t>> keys(kRecords);
    for (uint32_t i = 0; i < kRecords; ++i) {
      keys[i] = {(((i + 1) * 7919u) % 200000) * 0.5 - 50000, i + 1};
    }
    state.ResumeTiming();
    std::sort(keys.begin(), keys.end());
    benchmark::DoNotOptimize(keys.data());
  }
  ReportPeak(state);
  ReleaseHeap();
}

void BM_Seek100k(benchmark::State& state) {
  Files& f = TheFiles();
  EngineSettings settings;
  auto area = f.Open(f.table, &settings);
  Check(SetFocus(*area, "NAME"));
  std::vector<std::string> keys;
  for (uint32_t i = 0; i < kSeeks; ++i) {
    std::string name = NameOf((i * 7u) % kRecords + 1);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (i % 2 == 1) name.back() = '1';  // an odd number: no such name
    keys.push_back(name);
  }
  uint32_t found = 0;
  for (auto _ : state) {
    found = 0;
    for (const std::string& k : keys) {
      Check(area->Seek(rt::Value(k), false));
      found += area->Found() ? 1 : 0;
    }
  }
  state.counters["found"] = found;
  ReportPeak(state);
}

void BM_ScanNameOrder(benchmark::State& state) {
  Files& f = TheFiles();
  EngineSettings settings;
  auto area = f.Open(f.table, &settings);
  Check(SetFocus(*area, "NAME"));
  const int amount = area->FieldPos("AMOUNT");
  double sum = 0;
  for (auto _ : state) {
    sum = 0;
    for (Check(area->GoTop()); !area->Eof(); Check(area->Skip(1))) sum += area->Get(amount)->num();
  }
  benchmark::DoNotOptimize(sum);
  ReportPeak(state);
}

// The file's records in name order (the tag's order, taken once), and where
// AMOUNT lies in a record: what the plain twins need.
struct PlainLayout {
  std::vector<uint32_t> name_order;
  uint64_t header_length = 0;
  size_t record_length = 0, amount_offset = 0, amount_length = 0;
};

const PlainLayout& Layout() {
  static const PlainLayout layout = [] {
    Files& f = TheFiles();
    PlainLayout l;
    EngineSettings settings;
    auto area = f.Open(f.table, &settings);
    const DbfHeader& h = area->table().header();
    l.header_length = h.header_length;
    l.record_length = h.record_length;
    for (const FieldInfo& field : h.fields) {
      if (field.name == "AMOUNT") {
        l.amount_offset = field.offset;
        l.amount_length = field.length;
      }
    }
    Check(SetFocus(*area, "NAME"));
    for (Check(area->GoTop()); !area->Eof(); Check(area->Skip(1))) {
      l.name_order.push_back(area->RecNo());
    }
    Check(area->Close());
    return l;
  }();
  return layout;
}

// The scan's twin: each record read by itself (pread) in name order and its
// AMOUNT text turned into a number; no index walk.
void BM_PlainScanNameOrder(benchmark::State& state) {
  const PlainLayout& l = Layout();
  const int fd = ::open(TheFiles().table.c_str(), O_RDONLY);
  std::vector<char> record(l.record_length);
  double sum = 0;
  for (auto _ : state) {
    sum = 0;
    for (uint32_t recno : l.name_order) {
      const off_t at = static_cast<off_t>(l.header_length + (recno - 1) * l.record_length);
      if (::pread(fd, record.data(), record.size(), at) != static_cast<ssize_t>(record.size())) {
        std::abort();
      }
      char text[32] = {};
      std::memcpy(text, record.data() + l.amount_offset, l.amount_length);
      sum += std::strtod(text, nullptr);
    }
  }
  ::close(fd);
  benchmark::DoNotOptimize(sum);
  ReportPeak(state);
}

// Copies the table and its bag to the pack's files (not timed).
void CopyForPack(benchmark::State& state) {
  Files& f = TheFiles();
  state.PauseTiming();
  const auto over = std::filesystem::copy_options::overwrite_existing;
  std::filesystem::copy_file(f.table, f.packed, over);
  std::filesystem::copy_file(f.bag, f.packed_bag, over);
  state.ResumeTiming();
}

// Every 10th record of the pack's copy deleted through the work area with
// both tags open (the structural bag opens with the table): each delete
// keeps the tags current. The area stays open.
std::unique_ptr<WorkArea> DeleteEvery10th(const EngineSettings* settings) {
  Files& f = TheFiles();
  auto area = f.Open(f.packed, settings);
  for (uint32_t r = 10; r <= kRecords; r += 10) {
    Check(area->GoTo(r));
    Check(area->Delete());
  }
  Check(area->Flush());
  return area;
}

void BM_DeleteEvery10thTagsOpen(benchmark::State& state) {
  for (auto _ : state) {
    CopyForPack(state);
    EngineSettings settings;
    auto area = DeleteEvery10th(&settings);
    state.PauseTiming();
    Check(area->Close());
    state.ResumeTiming();
  }
  ReportPeak(state);
}

// The deletes' twin: read each 10th record, set its flag, write it back.
void BM_PlainDeleteEvery10th(benchmark::State& state) {
  const PlainLayout& l = Layout();
  Files& f = TheFiles();
  for (auto _ : state) {
    CopyForPack(state);
    const int fd = ::open(f.packed.c_str(), O_RDWR);
    std::vector<char> record(l.record_length);
    for (uint32_t r = 10; r <= kRecords; r += 10) {
      const off_t at = static_cast<off_t>(l.header_length + (r - 1) * l.record_length);
      if (::pread(fd, record.data(), record.size(), at) != static_cast<ssize_t>(record.size())) {
        std::abort();
      }
      record[0] = '*';
      if (::pwrite(fd, record.data(), record.size(), at) != static_cast<ssize_t>(record.size())) {
        std::abort();
      }
    }
    ::close(fd);
  }
  ReportPeak(state);
}

void BM_PackBothTags(benchmark::State& state) {
  for (auto _ : state) {
    CopyForPack(state);
    state.PauseTiming();
    EngineSettings settings;
    auto area = DeleteEvery10th(&settings);
    state.ResumeTiming();
    Check(Pack(area->table()));
    Check(area->Close());
  }
  ReportPeak(state);
}

// Order matters: the seeks, the scan and the pack use the tags built first.
BENCHMARK(BM_BuildNameTag)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_StdSortNameKeys)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_BuildAmountTag)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_StdSortAmountKeys)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_Seek100k)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ScanNameOrder)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_PlainScanNameOrder)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_DeleteEvery10thTagsOpen)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_PlainDeleteEvery10th)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_PackBothTags)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace
}  // namespace qv::rdd
