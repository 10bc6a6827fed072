// Fuzzes the conversion of one table: the input is an old table nobody here
// wrote (bytes 0-3, little-endian, the length of its .dbf part; the rest its
// .dbt), converted into a new table of a fixed structure with a memo and a
// structural bag. Whatever the old bytes, the conversion ends, leaves the old
// files byte for byte as they were and writes nothing but the new table.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "convert/table_convert.h"
#include "platform/fs/env.h"
#include "platform/rdd/orders.h"
#include "platform/rdd/table.h"

namespace {

using qv::fs::Env;

// The files of folder and their bytes.
std::map<std::string, std::string> Files(Env& env, const std::string& folder) {
  std::map<std::string, std::string> out;
  auto listed = env.List(folder);
  if (!listed.ok()) return out;
  for (const qv::fs::DirEntry& entry : *listed) {
    auto bytes = qv::fs::ReadWholeFile(env, folder + "/" + entry.name);
    out[entry.name] = bytes.ok() ? *bytes : "unreadable";
  }
  return out;
}

// The new table: a field of every type the old ones hold.
bool MakeNewTable(Env& env) {
  const std::vector<qv::rdd::FieldSpec> fields = {{"CODE", 'C', 10, 0},   {"NAME", 'C', 20, 0},
                                                  {"AMOUNT", 'N', 10, 2}, {"WHEN", 'D', 8, 0},
                                                  {"OK", 'L', 1, 0},      {"NOTES", 'M', 10, 0}};
  if (!qv::rdd::Table::Create(env, "/new/t.dbf", fields).ok()) return false;
  qv::rdd::Workspace ws(env);
  if (!ws.Use({"/new/t.dbf", "", false, false, false}).ok()) return false;
  const bool made =
      qv::rdd::OrderCreate(*ws.Area(), "/new/t.cdx", {"CODE", "CODE", "", false, false}, {}).ok();
  return ws.CloseAll().ok() && made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const size_t declared = static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8 |
                          static_cast<size_t>(data[2]) << 16 | static_cast<size_t>(data[3]) << 24;
  const size_t dbf_size = std::min(declared, size - 4);
  const std::string dbf(reinterpret_cast<const char*>(data) + 4, dbf_size);
  const std::string dbt(reinterpret_cast<const char*>(data) + 4 + dbf_size, size - 4 - dbf_size);

  auto env = qv::fs::NewMemEnv();
  if (!env->MakeDir("/old").ok() || !env->MakeDir("/new").ok()) return 0;
  if (!qv::fs::WriteWholeFile(*env, "/old/t.dbf", dbf, false).ok()) return 0;
  if (!dbt.empty() && !qv::fs::WriteWholeFile(*env, "/old/t.dbt", dbt, false).ok()) return 0;
  if (!MakeNewTable(*env)) std::abort();
  const auto old_before = Files(*env, "/old");

  qv::rdd::Workspace ws(*env);
  const qv::convert::TableReport report =
      qv::convert::ConvertTable(ws, "/old/t.dbf", "/new/t.dbf", qv::convert::ConvertOptions{});
  if (!ws.CloseAll().ok()) std::abort();

  // The old table is only read; the new folder holds the new table alone.
  if (Files(*env, "/old") != old_before) std::abort();
  const std::set<std::string> allowed = {"t.dbf", "t.dbt", "t.cdx"};
  for (const auto& [name, bytes] : Files(*env, "/new")) {
    if (allowed.count(name) == 0) std::abort();
  }
  if (report.converted && report.written > report.read) std::abort();
  return 0;
}
