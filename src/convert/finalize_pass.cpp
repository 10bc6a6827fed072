#include "convert/finalize_pass.h"
#include "tables/usit.h"

namespace qv::convert {

rdd::WorkArea* UseTable(tables::Context& ctx, const std::string& name, const std::string& place,
                        std::initializer_list<rt::Value> further) {
  if (!tables::Usit(ctx, name, rt::Value(place), further)) return nullptr;
  return ctx.workspace().Area();
}

void CloseTable(tables::Context& ctx, const std::string& name) {
  const int area = ctx.workspace().AreaOf(name);
  if (area == 0) return;
  (void)ctx.workspace().SelectArea(area);  // fails only for a number out of range
  // Closing: its close reports a failed write itself.
  (void)tables::Usit(ctx, name, rt::Value(""), {rt::Value("U")});
}

int64_t EachRecord(rdd::WorkArea& area, const std::function<void()>& fn) {
  int64_t n = 0;
  for (Status s = area.GoTop(); s.ok() && !area.Eof(); s = area.Skip(1)) {
    fn();
    ++n;
  }
  (void)area.FlushRecord();
  return n;
}

bool LocateFirst(rdd::WorkArea& area, const std::function<bool()>& cond) {
  return area.Locate(cond).ok() && area.Found();
}

void PutField(rdd::WorkArea& area, std::string_view field, const rt::Value& value) {
  (void)area.Put(field, value);
}

}  // namespace qv::convert
