// A workstation that re-indexes one company and ends, or with "again"
// re-indexes it over and over: the crash test kills it at a random point.
// Usage: company_reindex_child MEDIA CODE [again]
// (MEDIA: a start folder whose "QUORVA~1" holds the data folder).
#include <cstdio>

#include "company_fixture.h"
#include "platform/runtime/procedures.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: company_reindex_child MEDIA CODE [again]\n");
    return 2;
  }
  qv::company::testing::CompanyFixture f(nullptr, argv[1]);
  const std::string folder = std::string(argv[2]) + ".co\\";
  for (const char* name : {"XXCO", "XXVCO"})
    f.session().DeclarePublic(name) = qv::rt::Value(folder);
  f.session().DeclarePublic("XXVCOID") = qv::rt::Value(argv[2]);
  do {
    f.Reindex("Y");
  } while (argc == 4);
  return 0;
}
