/*
 * Builds the about-box text from the build constants, the front end's toolkit version and the
 * Windows-style file system view, and registers it as the ABOUTTEXT procedure. DataFolder and
 * DriveMapText read the current drive, folder and drive roots from WinFs, and AboutText joins
 * their results with CR LF.
 */
#include "app/about.h"

#include <span>

#include "build_info.h"
#include "platform/gui/about_box.h"

namespace qv::app {

namespace {

// "D:\SETUP (/media/cd/SETUP)": the current folder, Windows and host.
std::string DataFolder(fs::WinFs& fs) {
  const std::string folder = std::string(1, fs.CurrentDrive()) + ":\\" + fs.CurrentDir();
  Result<std::string> host = fs.Resolve(folder);
  // For drive D with current dir SETUP the folder is D:\SETUP; when Resolve fails, the drive's
  // root is shown in the parentheses instead of the resolved host path.
  return folder + " (" + (host.ok() ? *host : fs.Root(fs.CurrentDrive())) + ")";
}

// "C=/home/u/.local/share/quorvanta/c; D=/usr/share/quorvanta-setup/media"
std::string DriveMapText(const fs::WinFs& fs) {
  std::string text;
  // Letters whose root is empty are unmapped and left out; the rest are joined with "; " in A to Z
  // order.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string root = fs.Root(letter);
    if (root.empty()) continue;
    if (!text.empty()) text += "; ";
    text += std::string(1, letter) + "=" + root;
  }
  return text;
}

}  // namespace

std::string AboutText(tables::Context& ctx) {
  const std::string toolkit = gui::ToolkitVersionOf(ctx.gui());
  return std::string(build::kProgramName) + " " + build::kVersion + "\r\n" + "Built " +
         build::kBuildDate + ", Qt version: " + toolkit + "\r\n" +
         "Data folder: " + DataFolder(ctx.fs()) + "\r\n" + "Drives: " + DriveMapText(ctx.fs());
}

void RegisterAboutText(tables::Context& ctx) {
  // The lambda captures ctx by reference, so the Context must outlive the registration; the call's
  // own arguments are ignored.
  ctx.session().procedures().Register(
      "ABOUTTEXT",
      [&ctx](rt::Session&, std::span<rt::Value>) -> rt::Value { return AboutText(ctx); });
}

}  // namespace qv::app
