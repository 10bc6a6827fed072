/*
 * Keeps SET-style switches in two places at once: their runtime homes (the context's flags and the
 * workspace and session settings) and fixed positions of the status text in XXVSTATUS. SetIt
 * parses a command such as "CONFIRM ON", changes one setting and writes its position. Reclaim
 * reads a saved status text back into the runtime homes and stores that text. Output to the
 * printer device is buffered in the APRINT array and handed to a PRINTIT routine when printing
 * stops.
 */
#include "tables/settings.h"

#include "platform/rdd/orders.h"
#include "platform/runtime/number.h"
#include "platform/runtime/procedures.h"
#include "platform/runtime/text.h"
#include "tables/session_state.h"

namespace qv::tables {

namespace {

// The command split into words: word 1 (cut to four characters), 2 and 3
// up to the next blank, word 4 the trimmed rest.
struct Words {
  std::string w1, w2, w3, w4;
};

std::string NextWord(std::string& rest) {
  // Leading blanks are skipped. The rest keeps the blank that ended the word, and the next call
  // trims it.
  rest = std::string(rt::LTrim(rest));
  const size_t blank = rest.find(' ');
  std::string word = rest.substr(0, blank);
  rest = blank == std::string::npos ? std::string() : rest.substr(blank);
  return word;
}

Words Split(std::string_view command) {
  // The blank appended here lets the last word be found by its ending blank. For example, "device
  // to printer nopage" gives DEVI, TO, PRINTER and NOPAGE.
  std::string rest = rt::Upper(command) + " ";
  Words w;
  w.w1 = NextWord(rest).substr(0, 4);
  w.w2 = NextWord(rest);
  w.w3 = NextWord(rest);
  w.w4 = std::string(rt::AllTrim(rest));
  return w;
}

bool Is(const std::string& word, std::string_view what) {
  return rt::XbaseEquals(word, what, false);
}

void Put(rt::Session& session, size_t position, std::string_view text) {
  // Positions are 1-based and text overwrites as many characters as it has. StatusString pads the
  // text, so every position up to kStatusLength exists.
  std::string status = StatusString(session);
  status.replace(position - 1, text.size(), text);
  SessionVar(session, "XXVSTATUS") = rt::Value(status);
}

bool HoldsArray(rt::Session& session, std::string_view name) {
  const rt::Value* v = session.Find(name);
  return v != nullptr && v->IsArray();
}

void StartPrintBuffer(rt::Session& session) {
  // A new empty APRINT starts only when neither APRINT nor AVIEW1 already holds an array.
  if (!HoldsArray(session, "APRINT") && !HoldsArray(session, "AVIEW1")) {
    SessionVar(session, "APRINT") = rt::Value::Array({});
  }
}

// Prints the buffer through the report printer when one is registered, then
// drops the buffer and the page headers.
void FlushPrintBuffer(rt::Session& session, bool no_page) {
  // Without a registered PRINTIT, the buffer is dropped unprinted; the headers are cleared in both
  // cases.
  if (session.procedures().Contains("PRINTIT") && HoldsArray(session, "APRINT")) {
    rt::Call(session, "PRINTIT", {rt::Value(no_page)});
  }
  SessionVar(session, "APRINT") = rt::Value();
  for (std::string_view header : {"HEADER1", "HEADER2", "HEADER3"}) {
    SessionVar(session, header) = rt::Value("");
  }
}

// A switch both in its runtime home and at its position of XXVSTATUS.
void Switch(rt::Session& session, bool& setting, size_t position, bool on) {
  setting = on;
  Put(session, position, on ? "1" : "0");
}

// Str uses width 2 here, so a margin of 5 gives " 5", which fills positions 12 and 13.
std::string MarginText(int margin) { return rt::Str(margin, 2, 0); }

}  // namespace

std::string StatusString(rt::Session& session) {
  std::string status = TextVar(session, "XXVSTATUS");
  // A short or missing status is padded with blanks and a long one is cut, so positions are always
  // in range.
  status.resize(kStatusLength, ' ');
  return status;
}

bool SetIt(Context& ctx, std::string_view command) {
  rt::Session& session = ctx.session();
  SetFlags& flags = ctx.set_flags();
  const Words w = Split(command);
  // Only the second word decides on or off, so any word other than ON turns a switch off.
  const bool on = Is(w.w2, "ON");
  if (Is(w.w1, "DELI")) {
    Switch(session, flags.delimiters, 1, on);
  } else if (Is(w.w1, "DEVI")) {
    // A third word matching PRIN resets PRROW and starts the buffer. Any other device flushes the
    // buffer, and NOPAGE anywhere in the rest of the command passes no_page to PRINTIT. Position 2
    // records P or S.
    const bool printer = Is(w.w3, "PRIN");
    if (printer) {
      SessionVar(session, "PRROW") = rt::Value::Int(0);
      StartPrintBuffer(session);
    } else {
      FlushPrintBuffer(session, w.w4.find("NOPAGE") != std::string::npos);
    }
    Put(session, 2, printer ? "P" : "S");
  } else if (Is(w.w1, "PRIN")) {
    if (on) {
      StartPrintBuffer(session);
    } else {
      FlushPrintBuffer(session, false);
    }
    Put(session, 6, on ? "1" : "0");
  } else if (Is(w.w1, "CONF")) {
    Switch(session, flags.confirm, 3, on);
  } else if (Is(w.w1, "DELE")) {
    Switch(session, ctx.workspace().settings().deleted, 4, on);
  } else if (Is(w.w1, "CONS")) {
    Switch(session, flags.console, 7, on);
  } else if (Is(w.w1, "INTE")) {
    Switch(session, flags.intensity, 8, on);
  } else if (Is(w.w1, "KEY")) {
    // KEY has no runtime home; only position 9 changes.
    Put(session, 9, on ? "1" : "0");
  } else if (Is(w.w1, "BELL")) {
    Switch(session, flags.bell, 10, on);
  } else if (Is(w.w1, "EXAC")) {
    Switch(session, session.settings().exact, 11, on);
  } else if (Is(w.w1, "MARG")) {
    // The third word gives the number, as in "MARGIN TO 5". Text that is not a number reads as 0.
    const int margin = static_cast<int>(rt::Val(w.w3).value);
    SessionVar(session, "NMARGIN") = rt::Value::Int(margin);
    Put(session, 12, MarginText(margin));
  } else if (Is(w.w1, "ORDE")) {
    // ORDER also takes the third word as the order number and writes no status position. With no
    // current area, nothing happens.
    if (rdd::WorkArea* area = ctx.workspace().Area()) {
      (void)rdd::SetFocus(*area, static_cast<int>(rt::Val(w.w3).value));
    }
  } else {
    // An unknown first word sets MESSAGE and calls ERRMSG, but SetIt still returns true.
    SessionVar(session, "MESSAGE") = rt::Value("Setit ERROR");
    rt::Call(session, "ERRMSG", {rt::Value("Setit ERROR")});
  }
  return true;
}

bool Reclaim(Context& ctx, std::string_view status) {
  rt::Session& session = ctx.session();
  SetFlags& flags = ctx.set_flags();
  std::string s(status);
  // Index i here is status position i + 1. Positions 2 and 9 (device and key) are not read back.
  s.resize(kStatusLength, ' ');
  flags.delimiters = s[0] == '1';
  flags.confirm = s[2] == '1';
  ctx.workspace().settings().deleted = s[3] == '1';
  flags.printer = s[5] == '1';
  // Console is the one switch that stays on unless its character is exactly '0', so a blank or
  // short status leaves it on.
  flags.console = s[6] != '0';
  flags.intensity = s[7] == '1';
  flags.bell = s[9] == '1';
  session.settings().exact = s[10] == '1';
  flags.margin = static_cast<int>(rt::Val(s.substr(11, 2)).value);
  // The status is stored as it was passed, without the padding.
  SessionVar(session, "XXVSTATUS") = rt::Value(std::string(status));
  return true;
}

}  // namespace qv::tables
