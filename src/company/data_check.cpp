/*
 * Decides whether a data command may run. It first checks that the current folder holds an
 * installation, then, when a company is needed, that the company prefix leads to a company table.
 * Each unmet need shows exactly one information message and returns false. NoInstallationText
 * picks its second sentence by probing the default installation folder.
 */
#include "company/data_check.h"

#include <string>

#include "platform/runtime/text.h"
#include "tables/data_folder.h"
#include "tables/notices.h"
#include "tables/session_state.h"

namespace qv::company {

namespace {

// Where the install puts the product unless told otherwise.
constexpr char kDefaultInstallation[] = "C:\\Quorvanta_Scheduler";

// Joins the current drive letter, ":\" and that drive's current directory into the folder named in
// the message.
std::string CurrentFolder(fs::WinFs& fs) {
  const char drive = fs.CurrentDrive();
  return std::string(1, drive) + ":\\" + fs.CurrentDir(drive);
}

std::string NoInstallationText(tables::Context& ctx) {
  std::string text = "There is no Quorvanta installation in " + CurrentFolder(ctx.fs()) +
                     ", so there are no companies to work on here.\r\n";
  // If the default folder holds a company table, the user is pointed there; otherwise the user is
  // told to install first.
  if (ctx.fs().Exists(std::string(kDefaultInstallation) + "\\" + tables::kCompanyTableFile)) {
    return text + "Start the setup from the installation's folder, " + kDefaultInstallation + ".";
  }
  return text +
         "Install Quorvanta first (Install > New installation), then start the setup "
         "from the installation's folder.";
}

// A company is chosen when the company prefix names a folder holding its
// company table; the start-up placeholder names none.
bool CompanyChosen(tables::Context& ctx) {
  const std::string prefix = tables::CompanyPrefix(ctx.session());
  // The blank test comes first: with an empty prefix the existence check would look for the table
  // file in the current folder itself.
  return !rt::AllTrim(prefix).empty() &&
         ctx.fs().Exists(prefix + std::string(tables::kCompanyTableFile));
}

}  // namespace

DataNeed DataNeedOf(std::string_view letter) {
  // Only "C" means a company, with case and surrounding blanks ignored (" c " counts); anything
  // else, empty included, means an installation.
  return rt::Upper(rt::AllTrim(letter)) == "C" ? DataNeed::kCompany : DataNeed::kInstallation;
}

bool CheckData(tables::Context& ctx, DataNeed need) {
  if (!tables::HoldsInstallation(ctx)) {
    tables::Inform(ctx, NoInstallationText(ctx));
    return false;
  }
  if (need == DataNeed::kCompany && !CompanyChosen(ctx)) {
    tables::Inform(ctx, "Choose the company first (Company > Choose the company).");
    return false;
  }
  return true;
}

}  // namespace qv::company
