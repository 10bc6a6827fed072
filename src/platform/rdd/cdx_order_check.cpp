// Verifying a CDX bag's tags against the table's records.
#include <algorithm>

#include "platform/rdd/detail/cdx_adapter.h"
#include "platform/rdd/table.h"

namespace qv::rdd {
namespace {

// A unique tag (its tree check fails a repeated key) holds each entry under
// a record that still gives its key. Keys the records give but the tag lacks
// are what the shared maintenance rule leaves after a key's holder moves on:
// a note, not a fault. held is in ascending key order; expected holds every
// record's key.
Status CheckUnique(Table& table, CdxOrder& order, const std::string& where,
                   cdx::KeyList* expected, const cdx::KeyList& held,
                   std::vector<std::string>* faults, std::vector<std::string>* notes) {
  QV_ASSIGN_OR_RETURN(uint32_t count, table.RecordCount());
  for (size_t k = 0; k < held.size(); ++k) {
    const uint32_t recno = held.recnos[k];
    if (recno == 0 || recno > count) {
      faults->push_back(where + "entry " + std::to_string(k + 1) + " names record " +
                        std::to_string(recno) + " of " + std::to_string(count));
      return Status::OK();
    }
    QV_ASSIGN_OR_RETURN(std::string_view view, table.ReadRecord(recno));
    const std::string image(view);
    std::string key;
    QV_ASSIGN_OR_RETURN(bool has, order.KeyOf(recno, image, &key));
    if (!has || key != held.key(k)) {
      faults->push_back(where + "record " + std::to_string(recno) + " no longer gives its key");
      return Status::OK();
    }
  }
  cdx::KeepFirstOfEachKey(expected);
  // Every held key is distinct and given by its record, so the rest are absent.
  if (expected->size() > held.size() && notes != nullptr) {
    notes->push_back(where + std::to_string(expected->size() - held.size()) +
                     " keys absent; a rebuild adds them");
  }
  return Status::OK();
}

}  // namespace

Status CdxOrderBag::Check(Table& table, std::vector<std::string>* faults,
                          std::vector<std::string>* notes) {
  Status dir = bag_->CheckDirectory();
  if (!dir.ok()) {
    faults->push_back(path_ + ": " + dir.message());
    return Status::OK();
  }
  for (size_t i = 0; i < orders_.size(); ++i) {
    QV_RETURN_IF_ERROR(CheckOrder(table, i, faults, notes));
  }
  return Status::OK();
}

// An ordinary tag must hold exactly the keys the records give, in order.
Status CdxOrderBag::CheckOrder(Table& table, size_t i, std::vector<std::string>* faults,
                               std::vector<std::string>* notes) {
  CdxOrder& order = *orders_[i];
  const std::string where = path_ + ": tag " + order.Name() + ": ";
  uint64_t count = 0;
  Status tree = bag_->CheckTag(i, order.expr().type(), &count);
  if (!tree.ok()) {
    faults->push_back(where + tree.message());
    return Status::OK();
  }
  QV_RETURN_IF_ERROR(Reload());  // CheckTag may have reopened the tag
  CdxOrder& bound = *orders_[i];
  cdx::KeyList expected(bound.expr().key_len());
  Status collected = CollectKeys(table, bound.expr(), &expected, nullptr);
  if (!collected.ok()) {
    faults->push_back(where + collected.message());
    return Status::OK();
  }
  cdx::SortKeys(&expected);

  cdx::KeyList held(expected.key_len);
  cdx::Cursor cursor(bound.tag());
  QV_RETURN_IF_ERROR(cursor.First());
  while (!cursor.eof()) {
    held.Add(cursor.key(), cursor.recno());
    QV_RETURN_IF_ERROR(cursor.Next());
  }
  if (bound.Descending()) {  // compare in ascending order
    cdx::SortKeys(&held);
  }
  if (bound.tag().info().unique) {
    return CheckUnique(table, bound, where, &expected, held, faults, notes);
  }
  if (held.size() != expected.size()) {
    faults->push_back(where + std::to_string(held.size()) + " keys, the records give " +
                      std::to_string(expected.size()));
    return Status::OK();
  }
  for (size_t k = 0; k < held.size(); ++k) {
    if (held.key(k) == expected.key(k) && held.recnos[k] == expected.recnos[k]) continue;
    faults->push_back(where + "entry " + std::to_string(k + 1) + " (record " +
                      std::to_string(held.recnos[k]) + ") disagrees with the records");
    return Status::OK();
  }
  return Status::OK();
}

}  // namespace qv::rdd
