/*
 * Reads session variables with fixed defaults for missing or wrongly typed values, and finds or
 * creates the variable a write goes to.
 */
#include "tables/session_state.h"

#include "platform/runtime/number.h"
#include "platform/runtime/text.h"

namespace qv::tables {

std::string TextVar(rt::Session& session, std::string_view name) {
  const rt::Value* v = session.Find(name);
  return v != nullptr && v->IsString() ? v->str() : std::string();
}

bool SwitchVar(rt::Session& session, std::string_view name) {
  const rt::Value* v = session.Find(name);
  return v != nullptr && v->IsLogical() && v->logical();
}

std::string NumberOrTextVar(rt::Session& session, std::string_view name) {
  const rt::Value* v = session.Find(name);
  // A number becomes its Str text with the padding blanks trimmed.
  if (v != nullptr && v->IsNumber()) return std::string(rt::AllTrim(rt::Str(v->number())));
  return TextVar(session, name);
}

bool HasTextVar(rt::Session& session, std::string_view name) {
  const rt::Value* v = session.Find(name);
  return v != nullptr && v->IsString();
}

rt::Value& SessionVar(rt::Session& session, std::string_view name) {
  rt::Value* v = session.Find(name);
  // A visible variable of the name is written in place. Only when none exists is a public
  // declared.
  return v != nullptr ? *v : session.DeclarePublic(name);
}

// Any non-empty text means multi-user. A number or logical in XXVMLTUSR reads as "" and so means
// single-user.
bool MultiUser(rt::Session& session) { return !TextVar(session, "XXVMLTUSR").empty(); }

}  // namespace qv::tables
