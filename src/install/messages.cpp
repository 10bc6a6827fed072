/*
 * Fills MsgArgs for shell::Msg so installer code passes only text and a mode, and reads session
 * text safely.
 */
#include "install/messages.h"

#include "shell/messages/msg.h"

namespace qv::install {

void Inform(tables::Context& ctx, const std::string& text, const char* mode) {
  shell::MsgArgs args;
  args.text = text;
  args.mode = mode;
  shell::Msg(ctx, args);
}

bool AskNoByDefault(tables::Context& ctx, const std::string& text) {
  shell::MsgArgs args;
  args.text = text;
  args.mode = "T";
  args.question = "N";
  const rt::Value answer = shell::Msg(ctx, args);
  // Any other answer counts as No, including one that is not a string.
  return answer.IsString() && answer.str() == "Y";
}

std::string TextOf(rt::Session& session, const char* name) {
  const rt::Value* v = session.Find(name);
  return v != nullptr && v->IsString() ? v->str() : std::string();
}

}  // namespace qv::install
