/*
 * Answers the two kernel drive queries from the filesystem's drive list, and builds the install's
 * drive helpers on top of them. AcpGetDrives and AcpGetDrvType first go through LoadKernel.
 * LoadKernel calls the context's load_library when one is set and otherwise treats the library as
 * loaded; a handle of 32 or less brings an alert and nullopt. GetLocalDrives reads roots back from
 * a 78-character buffer, GetDriveType turns kind codes into text, and Drives shows one box per
 * root.
 */
#include "install/drives.h"

#include <algorithm>

#include "platform/runtime/text.h"

namespace qv::install {

namespace {

constexpr const char* kKernel = "kernel32.dll";
constexpr int64_t kBufferLength = 78;
constexpr int64_t kLastLoadError = 32;  // handles up to this are error codes
constexpr int64_t kLoadedHandle = 0x7C800000;

// Loads the kernel library for one call; false (after the alert) when it
// does not load.
bool LoadKernel(InstallContext& ic) {
  const int64_t handle = ic.load_library ? ic.load_library(kKernel) : kLoadedHandle;
  if (handle > kLastLoadError) return true;
  ic.ctx.gui().ShowMessage(gui::MessageKind::kAlert,
                           "Error code: " + std::to_string(handle) + " loading " + kKernel);
  return false;
}

}  // namespace

int64_t LogicalDriveStrings(fs::WinFs& fs, int64_t length, std::string& buffer) {
  std::string roots;
  for (const fs::DriveInfo& drive : fs.Drives()) {
    // Each root takes four characters (letter, colon, backslash, NUL). Drives C and D give eight
    // characters.
    roots += std::string(1, drive.letter) + ":\\" + std::string(1, '\0');
  }
  const int64_t needed = static_cast<int64_t>(roots.size());
  // The room is the smaller of length and the buffer's size, and never below zero.
  const int64_t usable = std::min<int64_t>(length, static_cast<int64_t>(buffer.size()));
  const size_t room = static_cast<size_t>(std::max<int64_t>(0, usable));
  // Whole roots only, and room for the final NUL.
  size_t fits = 0;
  while (fits + 4 + 1 <= room && fits + 4 <= roots.size()) fits += 4;
  // With no room nothing is written, but the needed length is still returned.
  if (room == 0) return needed;
  buffer.replace(0, fits, roots, 0, fits);
  buffer[fits] = '\0';
  return needed;
}

int64_t DriveTypeOf(fs::WinFs& fs, std::string_view root) {
  // An empty root and an unmapped letter both give kNoRoot. A lowercase letter is matched after
  // upper-casing.
  if (root.empty()) return static_cast<int64_t>(fs::DriveType::kNoRoot);
  const char letter = rt::UpperByte(root.front());
  for (const fs::DriveInfo& drive : fs.Drives()) {
    if (drive.letter == letter) return static_cast<int64_t>(drive.type);
  }
  return static_cast<int64_t>(fs::DriveType::kNoRoot);
}

std::optional<int64_t> AcpGetDrives(InstallContext& ic, int64_t length, std::string& buffer) {
  if (!LoadKernel(ic)) return std::nullopt;
  return LogicalDriveStrings(ic.ctx.fs(), length, buffer);
}

std::optional<int64_t> AcpGetDrvType(InstallContext& ic, std::string_view root) {
  if (!LoadKernel(ic)) return std::nullopt;
  return DriveTypeOf(ic.ctx.fs(), root);
}

std::vector<std::string> GetLocalDrives(InstallContext& ic) {
  std::string buffer(kBufferLength, ' ');
  // A failure leaves the buffer blank: no drives offered.
  (void)AcpGetDrives(ic, kBufferLength, buffer);
  std::vector<std::string> drives;
  // Reads positions 0, 4, ..., 76. NULs are dropped only for the blank test, so the kept root is
  // the raw three characters. A blank buffer, or the trailing NUL and spaces after the last root,
  // adds nothing.
  for (size_t at = 0; at + 1 <= static_cast<size_t>(kBufferLength); at += 4) {
    const std::string root = buffer.substr(at, 3);
    std::string visible;
    for (char c : root) {
      if (c != '\0') visible += c;
    }
    if (!rt::AllTrim(visible).empty()) drives.push_back(root);
  }
  return drives;
}

std::string GetDriveType(InstallContext& ic, std::string_view root) {
  const std::optional<int64_t> code = AcpGetDrvType(ic, root);
  // A failed load gives -1 and falls to the default, which returns the root itself.
  switch (code.value_or(-1)) {
    case 0:
      return "";
    case 1:
      return std::string(root) + " does not exist";
    case 2:
      return "Removable Media";
    case 3:
      return "Hard Drive";
    case 4:
      return "Network Drive";
    case 5:
      return "CD ROM Drive";
    case 6:
      return "RAM Drive";
    default:
      return std::string(root);
  }
}

void Drives(InstallContext& ic) {
  for (const std::string& root : GetLocalDrives(ic)) {
    ic.ctx.gui().ShowMessage(gui::MessageKind::kInformation, root + " - " + GetDriveType(ic, root));
  }
}

std::string CurrDrive(fs::WinFs& fs) { return std::string(1, fs.CurrentDrive()); }

}  // namespace qv::install
