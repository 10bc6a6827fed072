#include "convert/table_convert.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "convert/field_plan.h"
#include "platform/rdd/field_codec.h"
#include "platform/rdd/table.h"

namespace qv::convert {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool StartsWithAnyCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

void Note(TableReport& report, const std::string& field, Issue issue, uint32_t recno) {
  for (FieldProblem& p : report.problems) {
    if (p.field == field && p.issue == issue) {
      ++p.count;
      if (p.first.size() < kFirstRecords) p.first.push_back(recno);
      return;
    }
  }
  report.problems.push_back(FieldProblem{field, issue, 1, {recno}});
}

// What no sound writer puts in an old field: other characters in a number,
// a date that is no date ("00000000"). The value converts as far as it reads
// (VAL, an empty date) and the record is noted, never copied byte for byte.
Issue Malformed(const rdd::FieldInfo& f, std::string_view raw) {
  if (f.type == rdd::FieldType::kNumeric || f.type == rdd::FieldType::kFloat) {
    const bool plain = std::all_of(raw.begin(), raw.end(), [](char c) {
      return (c >= '0' && c <= '9') || c == ' ' || c == '.' || c == '-' || c == '+';
    });
    return plain ? Issue::kNone : Issue::kNotANumber;
  }
  // A date that reads as one is eight digits of a real day, so it is written
  // back as it stands.
  if (f.type == rdd::FieldType::kDate && raw.find_first_not_of(' ') != std::string_view::npos &&
      rt::Date::FromDtos(raw).empty()) {
    return Issue::kNoDate;
  }
  return Issue::kNone;
}

// Builds each target record from a source record by the plan.
class RecordCopier {
 public:
  RecordCopier(rdd::Table& source, rdd::Table& target, const ConvertOptions& options,
               TableReport& report)
      : source_(source),
        target_(target),
        options_(options),
        report_(report),
        plan_(PlanFields(source.fields(), target.fields())),
        blank_(rdd::BlankRecord(target.header())) {
    report_.blank_fields = plan_.blank_fields;
    report_.dropped_fields = plan_.dropped_fields;
  }

  // Appends the converted record; a failed memo read or a failed write.
  Status Copy(uint32_t recno, std::string_view record) {
    image_ = blank_;
    write_failed_ = false;
    pending_ = false;
    for (const FieldStep& step : plan_.steps) {
      if (step.op == FieldOp::kBlank) continue;
      const rdd::FieldInfo& from = source_.fields()[static_cast<size_t>(step.source)];
      const rdd::FieldInfo& to = target_.fields()[static_cast<size_t>(step.target)];
      if (const Issue bad = Malformed(from, record.substr(from.offset, from.length));
          bad != Issue::kNone) {
        Note(report_, to.name, bad, recno);
        QV_RETURN_IF_ERROR(Convert(recno, record, from, to));
      } else if (step.op == FieldOp::kBytes) {
        std::memcpy(image_.data() + to.offset, record.data() + from.offset, to.length);
      } else if (step.op == FieldOp::kText) {
        const Content text = ReadContent(from, record.data());
        if (StoreContent(to, text, image_.data()) != Issue::kNone) {
          Note(report_, to.name, Issue::kTextCut, recno);
        }
      } else {
        QV_RETURN_IF_ERROR(Convert(recno, record, from, to));
      }
    }
    Status appended = target_.AppendRecord(image_).status();
    // A failed append leaves the record waiting in the table's buffer.
    write_failed_ = pending_ = !appended.ok();
    return appended;
  }

  // Whether the last Copy failed writing the new table rather than reading
  // the old one; then whether its record already waits in the table's
  // buffer, so that a retry writes the buffer again instead of the record.
  bool write_failed() const { return write_failed_; }
  bool pending() const { return pending_; }

 private:
  Status Convert(uint32_t recno, std::string_view record, const rdd::FieldInfo& from,
                 const rdd::FieldInfo& to) {
    Content content;
    if (from.type == rdd::FieldType::kMemo) {
      Result<std::string> text = source_.ReadMemo(from, record);
      if (text.ok()) {
        memo_ = std::move(text).value();
      } else if (text.status().IsCorruption()) {
        // One damaged memo costs its own value, not the rest of the table.
        Note(report_, to.name, Issue::kMemoLost, recno);
        memo_.clear();
      } else {
        return text.status();  // a read that failed: the caller may retry it
      }
      content.text = memo_;
    } else {
      content = ReadContent(from, record.data());
    }
    Issue issue = Issue::kNone;
    const Content converted =
        ConvertContent(content, from, KindOf(to.type), options_.dates, &scratch_, &issue);
    if (issue != Issue::kNone) Note(report_, to.name, issue, recno);
    if (to.type == rdd::FieldType::kMemo) {
      if (converted.text.empty()) return Status::OK();
      Result<uint32_t> block = target_.WriteMemo(converted.text);
      if (!block.ok()) {
        write_failed_ = true;
        return block.status();
      }
      rdd::PutMemoBlock(to, *block, image_.data());
      return Status::OK();
    }
    if (const Issue cut = StoreContent(to, converted, image_.data()); cut != Issue::kNone) {
      Note(report_, to.name, cut, recno);
    }
    return Status::OK();
  }

  rdd::Table& source_;
  rdd::Table& target_;
  const ConvertOptions& options_;
  TableReport& report_;
  FieldPlan plan_;
  std::string blank_;
  std::string image_;
  std::string memo_;     // the memo text being converted
  std::string scratch_;  // text the matrix made (a number or a date as text)
  bool write_failed_ = false;
  bool pending_ = false;
};

Status AppendSeed(rdd::Table& target, const SeedRecord& seed) {
  std::string image = rdd::BlankRecord(target.header());
  for (const auto& [name, text] : seed.fields) {
    const int index = target.FieldIndex(name);
    if (index < 0) continue;
    const rdd::FieldInfo& f = target.fields()[static_cast<size_t>(index)];
    if (f.type == rdd::FieldType::kCharacter) rdd::PutFieldText(f, text, image.data());
  }
  return target.AppendRecord(image).status();
}

// One source record: skipped when deleted, else converted and appended.
// Counts only what was done, so a retried record is not counted twice.
Status CopyOne(rdd::Table& source, RecordCopier& copier, uint32_t recno, uint32_t count,
               const ConvertOptions& options, TableReport& report) {
  QV_ASSIGN_OR_RETURN(std::string_view record, source.ReadRecord(recno));
  if (record[0] == rdd::kRecordDeleted) {
    ++report.read;
    ++report.deleted;
    return Status::OK();
  }
  if (recno % 100 == 1 && options.counter) options.counter(recno, count);
  QV_RETURN_IF_ERROR(copier.Copy(recno, record));
  ++report.read;
  ++report.written;
  return Status::OK();
}

// Copies the source records in record-number order; a failure the caller
// does not retry ends the table there, recorded as damage of the old table
// or as a failed write of the new one (a full disk).
void CopyRecords(rdd::Table& source, rdd::Table& target, const ConvertOptions& options,
                 TableReport& report) {
  RecordCopier copier(source, target, options, report);
  Result<uint32_t> count = source.RecordCount();
  if (!count.ok()) {
    report.damage = count.status().ToString();
    return;
  }
  for (uint32_t recno = 1; recno <= *count; ++recno) {
    Status status = CopyOne(source, copier, recno, *count, options, report);
    while (!status.ok()) {
      const auto& ask = copier.write_failed() ? options.on_write_failure : options.on_damage;
      if (!ask || !ask(status)) break;
      if (!copier.pending()) {
        status = CopyOne(source, copier, recno, *count, options, report);
      } else if (status = target.Flush(); status.ok()) {
        ++report.read;
        ++report.written;
      }
    }
    if (copier.write_failed() && !status.ok()) {
      report.write_failure = "at old record " + std::to_string(recno) + ": " + status.ToString();
      return;
    }
    if (!status.ok()) {
      report.damage = status.ToString();
      return;
    }
  }
}

}  // namespace

SeedRecord SeedFor(std::string_view file_name) {
  SeedRecord seed;
  if (StartsWithAnyCase(file_name, "GLM.DBF")) {
    seed.present = true;
    seed.fields = {{"MSCAT", "Asset"}, {"MSTYPE", "Account"}};
  } else if (StartsWithAnyCase(file_name, "TYPES.DBF")) {
    seed.present = true;
  } else if (StartsWith(file_name, "CREDCRD.DBF")) {
    seed.present = true;
    seed.fields = {{"VENDORNAME", "Cancel...Put in check printing."}};
  }
  return seed;
}

uint32_t TableReport::ProblemCount() const {
  uint32_t n = converted ? 0 : 1;
  if (!damage.empty()) ++n;
  if (!count_fault.empty()) ++n;
  if (!write_failure.empty()) ++n;
  for (const FieldProblem& p : problems) n += p.count;
  return n;
}

TableReport ConvertTable(rdd::Workspace& ws, const std::string& source_path,
                         const std::string& target_path, const ConvertOptions& options,
                         std::string source_name, std::string target_name) {
  TableReport report;
  report.source = source_name.empty() ? source_path : std::move(source_name);
  report.target = target_name.empty() ? target_path : std::move(target_name);

  rdd::TableOpenOptions source_options = ws.OpenOptions(/*exclusive=*/true, /*read_only=*/true);
  source_options.bag_opener = nullptr;  // the old indexes play no part
  Result<std::unique_ptr<rdd::Table>> source =
      rdd::Table::Open(ws.env(), source_path, source_options);
  if (!source.ok()) {
    report.skip_reason = "source cannot be opened: " + source.status().ToString();
    return report;
  }
  Result<std::unique_ptr<rdd::Table>> target =
      rdd::Table::Open(ws.env(), target_path, ws.OpenOptions(/*exclusive=*/true, false));
  if (!target.ok()) {
    report.skip_reason = "target cannot be opened: " + target.status().ToString();
    return report;
  }
  report.converted = true;
  // Only the whole records the file holds are read; a header that claims
  // more (or fewer) is said in the log.
  if (Result<uint32_t> held = (*source)->RecordCount();
      held.ok() && *held != (*source)->header().stored_count) {
    report.count_fault = "the header counts " + std::to_string((*source)->header().stored_count) +
                         " records, the file holds " + std::to_string(*held) + " whole ones";
  }
  Status status = (*target)->Zap();
  if (status.ok() && options.seed.present) {
    status = AppendSeed(**target, options.seed);
    report.seeded = status.ok();
  }
  if (status.ok()) {
    CopyRecords(**source, **target, options, report);
  } else {
    report.write_failure = status.ToString();
  }
  (void)(*source)->Close();  // the old table was only read: nothing of it to lose
  status = (*target)->Close();
  if (!status.ok() && report.write_failure.empty()) report.write_failure = status.ToString();
  return report;
}

}  // namespace qv::convert
