#include "convert/conversion_progress.h"
#include "convert/convert_dbf.h"
#include "convert/finalize.h"
#include "convert/finalize_pass.h"
#include "platform/rdd/bulk.h"
#include "tables/session_state.h"
#include "tables/table_writes.h"

namespace qv::convert {

namespace {

std::vector<std::string> Listing(tables::Context& ctx, const std::string& pattern) {
  std::vector<std::string> names;
  Result<std::vector<fs::DirEntry>> entries = ctx.fs().List(pattern);
  if (!entries.ok()) return names;
  for (const fs::DirEntry& e : *entries) names.push_back(e.name);
  return names;
}

std::string WithoutUnderscores(std::string name) {
  std::erase(name, '_');
  return name;
}

std::string DrivePart(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' ? path.substr(2) : path;
}

// A table opened shared and read-only in the next free area; null when it
// cannot be opened (the open error went to the run-time error dialog).
rdd::WorkArea* OpenReadOnly(tables::Context& ctx, const std::string& file,
                            const std::string& alias) {
  rdd::UseArgs use;
  use.file = file;
  use.alias = alias;
  use.new_area = true;
  use.read_only = true;
  if (!ctx.workspace().Use(use).ok()) return nullptr;
  return ctx.workspace().Area();
}

void CloseAlias(tables::Context& ctx, const std::string& alias) {
  const int area = ctx.workspace().AreaOf(alias);
  if (area != 0 && ctx.workspace().SelectArea(area).ok()) (void)tables::CloseAreaReporting(ctx);
}

// The old folder's print files into the new data root's 1.co. The
// drive is the new data root's (the old drive letter when the root has
// none), so the copies land beside the converted data.
int CopyPrintFiles(CompanyPass& pass) {
  const std::string drive =
      pass.root.size() >= 2 && pass.root[1] == ':' ? pass.root.substr(0, 1) : pass.drive;
  int n = 0;
  for (const std::string& file : Listing(pass.ctx, pass.OldFolder() + "\\*.prn")) {
    rt::Call(pass.ctx.session(), "COPYFILE",
             {rt::Value(file), rt::Value(pass.OldFolder() + "\\"),
              rt::Value(DrivePart(pass.root) + "\\1.co"), rt::Value(drive)});
    ++n;
  }
  return n;
}

// Each old check journal with "_" in its name is copied without its
// deleted records under the name without "_", and gets an empty namesake
// of the root's ckj structure in the new company folder.
int CopyCheckJournals(CompanyPass& pass) {
  tables::Context& ctx = pass.ctx;
  pass.ckj_files = Listing(ctx, pass.OldFolder() + "\\ckj*.dbf");
  int n = 0;
  for (const std::string& file : pass.ckj_files) {
    if (file.find('_') == std::string::npos) continue;
    const std::string plain = WithoutUnderscores(file);
    if (rdd::WorkArea* old = OpenReadOnly(ctx, pass.OldFolder() + "\\" + file, "CKJ_OLD")) {
      old->SetFilter(".NOT.DELETED()", [old] { return !old->Deleted(); });
      const std::string copy = pass.OldFolder() + "\\" + plain;
      pass.Step("check journal copied", copy, [&]() -> Status {
        QV_ASSIGN_OR_RETURN(std::string host, ctx.workspace().Resolve(copy));
        return rdd::CopyTo(*old, host, {});
      });
      CloseAlias(ctx, "CKJ_OLD");
    }
    if (rdd::WorkArea* tpl = OpenReadOnly(ctx, pass.root + "\\ckj", "CKJ_TPL")) {
      const std::string fresh = pass.root + "\\" + pass.Prefix() + plain;
      pass.Step("check journal made", fresh, [&]() -> Status {
        QV_ASSIGN_OR_RETURN(std::string host, ctx.workspace().Resolve(fresh));
        return rdd::CopyStructure(tpl->table(), host, {});
      });
      CloseAlias(ctx, "CKJ_TPL");
    }
    ++n;
  }
  return n;
}

}  // namespace

void RefillCompany(CompanyPass& pass, RunState& state) {
  tables::Context& ctx = pass.ctx;
  ctx.gui().SetWindowTitle("Conversion of company " + pass.company);
  pass.log.Rule("print files copied", CopyPrintFiles(pass));
  tables::SessionVar(ctx.session(), "XXCO") = rt::Value(pass.Prefix());
  pass.log.Rule("check journals copied without \"_\"", CopyCheckJournals(pass));

  std::vector<std::string> files;
  for (const std::string& file : Listing(ctx, pass.root + "\\" + pass.Prefix() + "*.dbf")) {
    if (file.find("CKJ_") == std::string::npos) files.push_back(file);
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (state.progress != nullptr) {
      if (state.progress->Stopping()) {
        pass.stopped_at = files[i];
        return;
      }
      state.progress->StartTable(files[i], static_cast<uint32_t>(i + 1),
                                 static_cast<uint32_t>(files.size()));
    }
    ConvertDbf(ctx, state, ConvertDbfArgs{pass.root, pass.Prefix(), pass.drive, files[i]});
  }

  pass.root = LongFolderName(ctx, pass.root);
  // The root exists (its tables were just filled); relative names follow it.
  (void)ctx.fs().ChangeDir(pass.root);
}

}  // namespace qv::convert
