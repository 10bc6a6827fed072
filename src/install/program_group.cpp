#include "install/program_group.h"

#include <string>

#include "install/folders.h"

namespace qv::install {

namespace {

constexpr const char* kNtPrograms = "c:\\docume~1\\alluse~1\\startm~1\\programs";

}  // namespace

void MakeProgramGroup(fs::WinFs& fs) {
  if (!fs.IsNt()) {
    Make9xProgramGroup(fs);
    return;
  }
  // The folders the copies name are named in full; this only sets the current one.
  (void)fs.ChangeDir(kNtPrograms);
  (void)MakeFolder(fs, std::string(kNtPrograms) + "\\Quorvanta");
}

void Make9xProgramGroup(fs::WinFs& fs) {
  for (const char* folder : {"c:\\windows\\startm~1", "c:\\windows\\startm~1\\programs",
                             "c:\\windows\\startm~1\\programs\\Quorvanta"}) {
    (void)MakeFolder(fs, folder);
  }
}

}  // namespace qv::install
