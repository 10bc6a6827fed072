// xbtool: inspect, create, index, check and evaluate xBase files from the
// command line.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "build_info.h"
#include "verbs.h"

namespace {

const char kUsage[] =
    "usage: xbtool VERB [ARGS]\n"
    "\n"
    "Verbs:\n"
    "  eval EXPR                 evaluate an xBase expression; prints type letter, tab, value\n"
    "  dump TABLE [--cp1252]     the table as JSON (fields and records); --cp1252 shows\n"
    "                            text as code page 1252 instead of one code point per byte\n"
    "  create TABLE --from JSON  create a table (and memo file) from such JSON\n"
    "  pack TABLE                remove deleted records\n"
    "  zap TABLE                 remove all records\n"
    "  check TABLE               verify header, records, memos and index tags\n"
    "  index TABLE --bag BAG --tag TAG --key EXPR [--for EXPR] [--unique] [--descending]\n"
    "  order TABLE --bag BAG --tag TAG [--deleted on|off]\n"
    "  seek TABLE --bag BAG --tag TAG KEY [--soft]\n"
    "  convert OLD NEW           refill NEW from OLD field by field by name, converting\n"
    "                            types as the data conversion does; its log on stderr\n"
    "  --help                    this text\n"
    "  --version                 the version and build date\n"
    "\n"
    "Windows paths are resolved through QUORVANTA_DRIVES (see README.md).\n";

}  // namespace

int main(int argc, char** argv) {
  // Without a verb, usage goes to stderr with exit 2; --help or -h prints it to stdout with exit
  // 0.
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(kUsage, argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("xbtool %s (%s, built %s)\n", qv::build::kVersion, qv::build::kProgramName,
                qv::build::kBuildDate);
    return 0;
  }
  const char* verb = argv[1];
  // Verb handlers receive only the arguments after the verb.
  int rest_argc = argc - 2;
  char** rest_argv = argv + 2;
  if (std::strcmp(verb, "eval") == 0) return qv::xbtool::VerbEval(rest_argc, rest_argv);
  if (std::strcmp(verb, "convert") == 0) return qv::xbtool::VerbConvert(rest_argc, rest_argv);
  // These verbs share VerbTable, which is told the verb name to choose its action.
  for (const char* v : {"dump", "create", "pack", "zap", "check"}) {
    if (std::strcmp(verb, v) == 0) return qv::xbtool::VerbTable(verb, rest_argc, rest_argv);
  }
  for (const char* v : {"index", "order", "seek"}) {
    if (std::strcmp(verb, v) == 0) return qv::xbtool::VerbIndex(verb, rest_argc, rest_argv);
  }
  // An unknown verb exits 2, like the usage errors.
  std::fprintf(stderr, "xbtool: unknown verb '%s' (try --help)\n", verb);
  return 2;
}
