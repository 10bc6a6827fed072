/*
 * Binds each installer routine's name in the session's procedure registry to a lambda that unpacks
 * the script arguments, calls the matching installer function and wraps its result as a Value.
 * Routines that need the shared state capture the InstallContext shared_ptr, so the registry keeps
 * it alive. FT_MKDIR, CREATEFL and CURRDRIVE capture ctx by reference instead. The destination
 * dialog template is registered in the same call.
 */
#include "install/procedures.h"

#include <span>
#include <string>

#include "install/destination.h"
#include "install/drives.h"
#include "install/file_sets.h"
#include "install/folders.h"
#include "install/install_command.h"
#include "install/workstation.h"
#include "platform/runtime/args.h"
#include "shell/startup/handles.h"
#include "tables/session_state.h"

namespace qv::install {

namespace {

using rt::Session;
using rt::Value;
using Args = std::span<Value>;

// An empty optional becomes NIL; a present count becomes an integer Value.
Value OrNil(const std::optional<int64_t>& n) { return n ? Value::Int(*n) : Value(); }

}  // namespace

std::shared_ptr<InstallContext> RegisterInstallProcedures(tables::Context& ctx,
                                                          shell::ShellState& shell) {
  // The library loader starts unset, and the returned pointer lets a caller set it afterwards.
  auto ic = std::make_shared<InstallContext>(InstallContext{ctx, shell, nullptr});
  RegisterDestinationTemplate(ctx.gui().templates());
  rt::ProcedureRegistry& r = ctx.session().procedures();
  r.Register("INSTALL_S", [ic](Session&, Args) -> Value { return InstallS(*ic); });
  r.Register("MOVEFILES", [ic](Session& session, Args args) -> Value {
    // The mode comes from XXVKEY, not from the arguments, and an empty key passes a blank mode.
    const std::string key = tables::TextVar(session, "XXVKEY");
    const char mode = key.empty() ? ' ' : key[0];
    return MoveFiles(
        *ic, FileSetRequest{rt::TextArgAt(args, 0), rt::TextArgAt(args, 1), rt::TextArgAt(args, 2),
                            mode, shell::MeterOf(rt::ArgAt(args, 3))});
  });
  r.Register("FT_MKDIR", [&ctx](Session&, Args args) -> Value {
    return MakeFolder(ctx.fs(), rt::TextArgAt(args, 0));
  });
  r.Register("CREATEFL", [&ctx](Session&, Args args) -> Value {
    return CreateEmptyFile(ctx.fs(), rt::TextArgAt(args, 0));
  });
  r.Register("DRIVES", [ic](Session&, Args) -> Value {
    Drives(*ic);
    return Value();
  });
  r.Register("GETLOCALDRIVES", [ic](Session&, Args) -> Value {
    std::vector<Value> roots;
    for (const std::string& root : GetLocalDrives(*ic)) roots.emplace_back(root);
    return Value::Array(std::move(roots));
  });
  r.Register("GETDRIVETYPE", [ic](Session&, Args args) -> Value {
    return GetDriveType(*ic, rt::TextArgAt(args, 0));
  });
  r.Register("ACPGETDRIVES", [ic](Session&, Args args) -> Value {
    const Value& length = rt::ArgAt(args, 0);
    std::string buffer = rt::TextArgAt(args, 1);
    // A length argument that is not numeric is passed as 0.
    const std::optional<int64_t> got =
        AcpGetDrives(*ic, length.IsNumber() ? static_cast<int64_t>(length.num()) : 0, buffer);
    // The filled buffer is written back into the second argument slot only when the caller
    // supplied one.
    if (args.size() > 1) args[1] = buffer;  // the caller's buffer, passed by reference
    return OrNil(got);
  });
  r.Register("ACPGETDRVTYPE", [ic](Session&, Args args) -> Value {
    return OrNil(AcpGetDrvType(*ic, rt::TextArgAt(args, 0)));
  });
  r.Register("CURRDRIVE", [&ctx](Session&, Args) -> Value { return CurrDrive(ctx.fs()); });
  r.Register("TERMINAL", [ic](Session&, Args) -> Value { return Terminal(*ic); });
  r.Register("INSTALL_B", [ic](Session&, Args) -> Value { return InstallB(*ic); });
  return ic;
}

}  // namespace qv::install
