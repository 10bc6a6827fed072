#include "company/choose_company.h"

#include <string>

#include "platform/runtime/text.h"
#include "tables/notices.h"
#include "tables/session_state.h"
#include "tables/usit.h"

namespace qv::company {

bool SetCompany(tables::Context& ctx, std::string_view code) {
  const std::string id(rt::AllTrim(code));
  const std::string folder = id + ".co\\";
  if (id.empty() || !ctx.fs().Exists(folder + "company.dbf")) {
    tables::Inform(ctx, "This folder holds no company " + id + " (no " + folder +
                            "company.dbf): the current company stays.");
    return false;
  }
  rt::Session& session = ctx.session();
  tables::SessionVar(session, "XXVCOID") = rt::Value(id);
  tables::SessionVar(session, "XXCO") = rt::Value(folder);
  tables::SessionVar(session, "XXVCO") = rt::Value(folder);
  // Closing: nothing to report when it was not open.
  (void)tables::Usit(ctx, "company", rt::Value(""), {rt::Value("U")});
  // Closing: nothing to report when it was not open.
  (void)tables::Usit(ctx, "readit", rt::Value(""), {rt::Value("U")});
  return true;
}

}  // namespace qv::company
