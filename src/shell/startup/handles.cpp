/*
 * Wraps a progress meter in a METER handle value and unwraps it again, so COPYFILE can take a
 * meter as an argument.
 */
#include "shell/startup/handles.h"

#include <memory>

namespace qv::shell {

gui::Meter* MeterOf(const rt::Value& value) {
  if (!value.IsObject()) return nullptr;
  // Any other object, such as a window or picture handle, fails the cast and gives nullptr.
  const auto* handle = dynamic_cast<const MeterObject*>(value.object().get());
  return handle != nullptr ? &handle->meter() : nullptr;
}

rt::Value MeterValue(gui::Meter& meter) {
  return rt::Value(rt::ObjectRef(std::make_shared<MeterObject>(meter)));
}

}  // namespace qv::shell
