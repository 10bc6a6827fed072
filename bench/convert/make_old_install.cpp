// Writes an installation of the older generation for the whole-run benchmark:
// OUT/ZENTHOR with the sample data's product-wide tables and COMPANIES company
// folders (1.co and 2.co as the sample has them, the others copies of 2.co),
// whose main tables (clm, inv, inven) are grown to RECORDS records each by
// repeating their records with fresh keys. One item in ten is a consignment
// item with an old-style key, and every movement names an item, so the run
// rewrites keys and moves movements as on real data.
//
//   make_old_install OUT [COMPANIES=20] [RECORDS=100000]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "media_tree.h"
#include "platform/rdd/field_codec.h"
#include "platform/rdd/table.h"

namespace qv {
namespace {

namespace stdfs = std::filesystem;

void Check(const Status& s, const std::string& what) {
  if (!s.ok()) {
    std::fprintf(stderr, "make_old_install: %s: %s\n", what.c_str(), s.ToString().c_str());
    std::exit(1);
  }
}

// The key of generated item i: every tenth an old consignment key
// ("9", six digits, the rest), the others plain.
std::string ItemKey(uint32_t i) {
  char key[24];
  if (i % 10 == 0) {
    std::snprintf(key, sizeof key, "9%06uW%u", i / 10 % 1000000, i);
  } else {
    std::snprintf(key, sizeof key, "ITEM%u", i);
  }
  return key;
}

// Appends copies of the table's live records, in turn, until it holds
// records records; set_key(image, n) gives copy n its own key.
template <typename SetKey>
void Grow(fs::Env& env, const std::string& path, uint32_t records, SetKey set_key) {
  rdd::TableOpenOptions options;
  options.exclusive = true;
  auto open = rdd::Table::Open(env, path, options);
  Check(open.status(), path);
  rdd::Table& table = **open;
  auto count = table.RecordCount();
  Check(count.status(), path);
  std::vector<std::string> live;
  for (uint32_t recno = 1; recno <= *count; ++recno) {
    auto image = table.ReadRecord(recno);
    Check(image.status(), path);
    if (image->front() != '*') live.emplace_back(*image);
  }
  if (live.empty()) return;
  for (uint32_t n = *count; n < records; ++n) {
    std::string image = live[n % live.size()];
    set_key(table.fields(), n, image.data());
    Check(table.AppendRecord(image).status(), path);
  }
  Check(table.Close(), path);
}

void PutText(const rdd::FieldInfo& f, const std::string& text, char* image) {
  rdd::PutFieldText(f, text, image);
}

int FieldOf(const std::vector<rdd::FieldInfo>& fields, const char* name) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].name == name) return static_cast<int>(i);
  }
  std::fprintf(stderr, "make_old_install: no field %s\n", name);
  std::exit(1);
}

void GrowCompany(fs::Env& env, const std::string& folder, uint32_t records) {
  Grow(env, folder + "/clm.dbf", records,
       [](const std::vector<rdd::FieldInfo>& f, uint32_t n, char* image) {
         Check(rdd::EncodeField(f[FieldOf(f, "PMID")], rt::Value::Int(n + 1), image), "PMID");
       });
  Grow(env, folder + "/inv.dbf", records,
       [](const std::vector<rdd::FieldInfo>& f, uint32_t n, char* image) {
         PutText(f[FieldOf(f, "IN_KEYD")], ItemKey(n), image);
         PutText(f[FieldOf(f, "IN_CONSIGN")], n % 10 == 0 ? "Y" : "N", image);
       });
  Grow(env, folder + "/inven.dbf", records,
       [records](const std::vector<rdd::FieldInfo>& f, uint32_t n, char* image) {
         // Movements spread over the items, a few per item.
         PutText(f[FieldOf(f, "INVEN_KEYD")], ItemKey(n * 7919u % records), image);
       });
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
  using namespace qv;
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_old_install OUT [COMPANIES] [RECORDS]\n");
    return 2;
  }
  const std::string out = argv[1];
  const int companies = argc > 2 ? std::atoi(argv[2]) : 20;
  const uint32_t records = argc > 3 ? static_cast<uint32_t>(std::atol(argv[3])) : 100000;
  std::unique_ptr<fs::Env> env = fs::NewHostEnv();
  Check(media::BuildTree(*env, std::string(QV_MEDIA_DIR) + "/old", out,
                         rt::Date::FromYmd(2026, 12, 11)),
        "the sample data");
  const std::string root = out + "/ZENTHOR";
  for (int co = 3; co <= companies; ++co) {
    stdfs::copy(root + "/2.co", root + "/" + std::to_string(co) + ".co",
                stdfs::copy_options::recursive);
  }
  for (int co = 1; co <= companies; ++co) {
    GrowCompany(*env, root + "/" + std::to_string(co) + ".co", records);
  }
  return 0;
}
