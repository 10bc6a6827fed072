#include "install/file_sets.h"

#include <vector>

#include "install/folders.h"
#include "shell/startup/copy_file.h"

namespace qv::install {

namespace {

using Names = std::vector<std::string>;

Names Listing(fs::WinFs& fs, const std::string& source, const std::string& pattern) {
  return ListFiles(fs, source + pattern);
}

class Copier {
 public:
  Copier(InstallContext& ic, const FileSetRequest& request) : ic_(ic), request_(request) {}

  void One(const std::string& name, const std::string& from, const std::string& to) {
    shell::CopyFile(ic_.ctx.session(), ic_.ctx.fs(), ic_.shell,
                    shell::CopyRequest{name, from, to, request_.drive, request_.meter});
  }
  // Copies names from the media folder sub ("exe\") into the destination's
  // folder below it ("" is the destination folder itself).
  void All(const Names& names, const std::string& sub, const std::string& into) {
    for (const std::string& name : names)
      One(name, request_.source + sub, request_.destination + into);
  }
  // As All, creating the target folder first: the install's own folders do
  // not include it.
  void AllInNewFolder(const Names& names, const std::string& sub, const std::string& into) {
    if (names.empty()) return;
    // An existing folder is fine; a missing one fails the copies into it, which report.
    (void)MakeFolder(ic_.ctx.fs(), request_.drive.substr(0, 1) + ":" + request_.destination + into);
    All(names, sub, into);
  }
  bool HasFonts() {
    return ic_.ctx.fs().Exists(request_.drive.substr(0, 1) + ":" + request_.destination +
                               "\\andalemo.ttf");
  }

 private:
  InstallContext& ic_;
  const FileSetRequest& request_;
};

constexpr const char* kMain = "QUORVA~1\\";

// The lists of the media's files a mode copies.
struct FileSets {
  Names main, program, library, demo, pictures, fonts, update, me_drivers, xp_drivers;

  // What the meter counts: every list but the update's, which is made
  // after the total is set.
  size_t Total() const {
    size_t total = 0;
    for (const Names* list :
         {&main, &program, &library, &demo, &pictures, &fonts, &me_drivers, &xp_drivers}) {
      total += list->size();
    }
    return total;
  }
};

FileSets ListFileSets(fs::WinFs& fs, const FileSetRequest& request, bool has_fonts) {
  const std::string& src = request.source;
  FileSets sets;
  if (!has_fonts) sets.fonts = Listing(fs, src, std::string(kMain) + "*.ttf");
  sets.me_drivers = Listing(fs, src, "DRV-ME\\*.*");
  sets.xp_drivers = Listing(fs, src, "DRV-XP\\*.*");
  switch (request.mode) {
    case 'D':
      sets.demo = Listing(fs, src, "demo\\*.*");
      sets.pictures = Listing(fs, src, "demo\\clmfoto\\*.*");
      [[fallthrough]];
    case 'S':
    case 'C':
      sets.main = Listing(fs, src, std::string(kMain) + "*.*");
      sets.program = Listing(fs, src, "exe\\*.*");
      sets.library = Listing(fs, src, "fw\\*.*");
      break;
    case 'U':
      sets.main = Listing(fs, src, std::string(kMain) + "*.chm");
      sets.program = Listing(fs, src, "exe\\*.*");
      sets.library = Listing(fs, src, "fw\\*.*");
      break;
    default:
      break;
  }
  return sets;
}

}  // namespace

bool MoveFiles(InstallContext& ic, const FileSetRequest& request) {
  fs::WinFs& fs = ic.ctx.fs();
  Copier copy(ic, request);
  if (request.mode == 'P') {
    for (const char* name : {"taxallow.dbf", "taxtbl.dbf", "taxtbl.idx", "sys.dbf"}) {
      copy.One(name, request.source + kMain, request.destination);
    }
    return true;
  }
  FileSets sets = ListFileSets(fs, request, copy.HasFonts());
  if (request.meter != nullptr) request.meter->SetTotal(static_cast<int64_t>(sets.Total()));
  // The program file of the installation being updated, kept in its root
  // before the new program folder replaces it; an installation without one
  // has nothing to keep.
  if (request.mode == 'U') {
    const std::string old_programs =
        request.drive.substr(0, 1) + ":" + request.destination + "\\exe\\";
    if (fs.Exists(old_programs + "a.exe")) copy.One("a.exe", old_programs, request.destination);
  }
  if (!sets.demo.empty()) {
    copy.All(sets.demo, "demo\\", "\\1.co");
    copy.AllInNewFolder(sets.pictures, "demo\\clmfoto\\", "\\1.co\\clmfoto");
  }
  if (request.mode == 'U') {
    sets.update = {"QUORVA~1.bat", "fontinst.exe", "datadict.dbf", "datadict.idx",
                   "quorvmen.dbf", "zipcity.dbf",  "zipcity.idx"};
    copy.All(sets.update, kMain, "");
  }
  copy.All(sets.main, kMain, "");
  copy.All(sets.program, "exe\\", "\\exe");
  copy.All(sets.library, "fw\\", "\\fw");
  if (!copy.HasFonts() && !sets.fonts.empty()) copy.All(sets.fonts, kMain, "");
  copy.AllInNewFolder(sets.me_drivers, "DRV-ME\\", "\\DRV-ME");
  copy.AllInNewFolder(sets.xp_drivers, "DRV-XP\\", "\\DRV-XP");
  return true;
}

}  // namespace qv::install
