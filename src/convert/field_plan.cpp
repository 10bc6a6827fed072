/*
 * Matches each target field by name to a source field once per table and picks the cheapest
 * operation each record will need for it, so the per-record loop only follows the resulting steps.
 * Target fields with no source become blank steps, and source fields that no target takes are
 * listed as dropped.
 */
#include "convert/field_plan.h"

namespace qv::convert {

namespace {

bool IsMemo(const rdd::FieldInfo& f) { return f.type == rdd::FieldType::kMemo; }

// Example: C10 into C10 gives kBytes, C10 into C20 gives kText, and N10.2 into N12.2 gives
// kConvert. A memo on either side is checked first, so even two identical memo fields go through
// the matrix rather than being copied as bytes.
FieldOp OpFor(const rdd::FieldInfo& source, const rdd::FieldInfo& target) {
  if (IsMemo(source) || IsMemo(target)) return FieldOp::kConvert;
  if (source.type == target.type && source.length == target.length &&
      source.decimals == target.decimals) {
    return FieldOp::kBytes;
  }
  if (source.type == rdd::FieldType::kCharacter && target.type == rdd::FieldType::kCharacter) {
    return FieldOp::kText;
  }
  return FieldOp::kConvert;
}

}  // namespace

FieldPlan PlanFields(const std::vector<rdd::FieldInfo>& source,
                     const std::vector<rdd::FieldInfo>& target) {
  FieldPlan plan;
  std::vector<bool> used(source.size(), false);
  for (size_t t = 0; t < target.size(); ++t) {
    // Only the target's first 10 characters are compared, so a longer target name can still match
    // a source field stored under its first 10 characters.
    const std::string_view name = std::string_view(target[t].name).substr(0, 10);
    FieldStep step;
    step.target = static_cast<int>(t);
    for (size_t s = 0; s < source.size(); ++s) {
      // The first source field with the name wins. A later source field with the same name is
      // never marked used, so it is listed as dropped, while two targets may share one source.
      if (source[s].name == name) {
        step.source = static_cast<int>(s);
        step.op = OpFor(source[s], target[t]);
        used[s] = true;
        break;
      }
    }
    // No match leaves step.op at kBlank and step.source at -1.
    if (step.source < 0) plan.blank_fields.push_back(target[t].name);
    plan.steps.push_back(step);
  }
  for (size_t s = 0; s < source.size(); ++s) {
    if (!used[s]) plan.dropped_fields.push_back(source[s].name);
  }
  return plan;
}

}  // namespace qv::convert
