// The fields of one refill matched by name once per table, and the work
// each target field needs per record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "convert/field_convert.h"
#include "platform/rdd/table.h"

namespace qv::convert {

enum class FieldOp {
  kBlank,    // no source field of that name: stays blank
  kBytes,    // same type, width and decimals: the stored bytes
  kText,     // C from C of another width: padded or cut
  kConvert,  // through the matrix
};

struct FieldStep {
  FieldOp op = FieldOp::kBlank;
  int target = -1;  // index into the target's fields
  int source = -1;  // index into the source's fields
};

struct FieldPlan {
  std::vector<FieldStep> steps;             // one per target field, in structure order
  std::vector<std::string> blank_fields;    // target fields without a source
  std::vector<std::string> dropped_fields;  // source fields without a target
};

// Names match exactly (case and length), the first 10 characters of the
// target's name against the source's names in structure order.
FieldPlan PlanFields(const std::vector<rdd::FieldInfo>& source,
                     const std::vector<rdd::FieldInfo>& target);

}  // namespace qv::convert
