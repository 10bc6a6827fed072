// Verifying a CDX bag's tags against the table's records. Every fault gets
// its own line naming the tag, the key and the record, and the check goes on
// with the rest of the tag, the other tags and the other bags: one damaged
// entry must not hide the next.
#include <algorithm>
#include <map>

#include "platform/rdd/detail/cdx_adapter.h"
#include "platform/rdd/table.h"

namespace qv::rdd {
namespace {

constexpr size_t kMaxEntryFaults = 20;  // per tag; beyond this, one summary line

// A key as a fault line shows it: character keys as text, the others (and
// character keys holding control bytes) as hex.
std::string ShownKey(std::string_view key, cdx::KeyType type) {
  const bool text = type == cdx::KeyType::kChar && std::all_of(key.begin(), key.end(), [](char c) {
                      return static_cast<unsigned char>(c) >= 32;
                    });
  if (text) {
    std::string_view trimmed = key;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
    return "\"" + std::string(trimmed) + "\"";
  }
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "0x";
  for (char c : key) {
    out += kHex[static_cast<unsigned char>(c) >> 4];
    out += kHex[static_cast<unsigned char>(c) & 15];
  }
  return out;
}

// Collects one tag's faults, keeping the first kMaxEntryFaults.
class TagFaults {
 public:
  TagFaults(std::string where, std::vector<std::string>* faults)
      : where_(std::move(where)), faults_(faults) {}
  ~TagFaults() {
    if (count_ > kMaxEntryFaults) {
      faults_->push_back(where_ + std::to_string(count_ - kMaxEntryFaults) + " more faults");
    }
  }
  TagFaults(const TagFaults&) = delete;
  TagFaults& operator=(const TagFaults&) = delete;

  void Add(const std::string& what) {
    if (++count_ <= kMaxEntryFaults) faults_->push_back(where_ + what);
  }

 private:
  std::string where_;
  std::vector<std::string>* faults_;
  size_t count_ = 0;
};

// An entry naming a record the table does not have; false for a record that
// exists.
bool PastTheEnd(uint32_t recno, uint32_t count, const std::string& key, TagFaults* faults) {
  if (recno != 0 && recno <= count) return false;
  faults->Add(
      "key " + key + " names record " + std::to_string(recno) +
      (recno == 0 ? ", which no table has" : ", past the last record " + std::to_string(count)));
  return true;
}

// Compares the tag's entries with the keys the records give, both in tag
// order, as a merge: an entry no record backs and a record key the tag lacks
// are faults; both for one record make one line.
void CompareEntries(const cdx::KeyList& held, const cdx::KeyList& expected, uint32_t count,
                    cdx::KeyType type, TagFaults* faults) {
  std::map<uint32_t, size_t> extra;    // record -> index in held
  std::map<uint32_t, size_t> missing;  // record -> index in expected
  size_t i = 0;
  size_t j = 0;
  while (i < held.size() || j < expected.size()) {
    int cmp = 0;
    if (i == held.size()) {
      cmp = 1;
    } else if (j == expected.size()) {
      cmp = -1;
    } else {
      cmp = held.key(i).compare(expected.key(j));
      if (cmp == 0 && held.recnos[i] != expected.recnos[j]) {
        cmp = held.recnos[i] < expected.recnos[j] ? -1 : 1;
      }
    }
    if (cmp == 0) {
      ++i;
      ++j;
    } else if (cmp < 0) {
      const uint32_t recno = held.recnos[i];
      if (!PastTheEnd(recno, count, ShownKey(held.key(i), type), faults) &&
          !extra.emplace(recno, i).second) {
        faults->Add("key " + ShownKey(held.key(i), type) + " of record " + std::to_string(recno) +
                    " is held twice");
      }
      ++i;
    } else {
      missing.emplace(expected.recnos[j], j);
      ++j;
    }
  }
  for (const auto& [recno, at] : extra) {
    auto gives = missing.find(recno);
    if (gives != missing.end()) {
      faults->Add("key " + ShownKey(held.key(at), type) + " of record " + std::to_string(recno) +
                  ", but the record gives " + ShownKey(expected.key(gives->second), type));
      missing.erase(gives);
    } else {
      faults->Add("key " + ShownKey(held.key(at), type) + " of record " + std::to_string(recno) +
                  ", but the record gives no such key");
    }
  }
  for (const auto& [recno, at] : missing) {
    faults->Add("record " + std::to_string(recno) + " gives key " +
                ShownKey(expected.key(at), type) + ", which the tag lacks");
  }
}

// A unique tag holds each entry under a record that still gives its key.
// Keys the records give but the tag lacks are what the shared maintenance
// rule leaves after a key's holder moves on: a note, not a fault. held is in
// ascending key order; expected holds every record's key.
Status CheckUnique(Table& table, CdxOrder& order, const std::string& where, cdx::KeyList* expected,
                   const cdx::KeyList& held, TagFaults* faults, std::vector<std::string>* notes) {
  QV_ASSIGN_OR_RETURN(uint32_t count, table.RecordCount());
  const cdx::KeyType type = order.expr().type();
  bool sound = true;
  for (size_t k = 0; k < held.size(); ++k) {
    const uint32_t recno = held.recnos[k];
    const std::string shown = ShownKey(held.key(k), type);
    if (PastTheEnd(recno, count, shown, faults)) {
      sound = false;
      continue;
    }
    QV_ASSIGN_OR_RETURN(std::string_view view, table.ReadRecord(recno));
    const std::string image(view);
    std::string key;
    QV_ASSIGN_OR_RETURN(bool has, order.KeyOf(recno, image, &key));
    if (!has || key != held.key(k)) {
      faults->Add("key " + shown + " of record " + std::to_string(recno) +
                  ", but the record gives " + (has ? ShownKey(key, type) : "no key"));
      sound = false;
    }
  }
  cdx::KeepFirstOfEachKey(expected);
  // Every held key is distinct and given by its record, so the rest are absent.
  if (sound && expected->size() > held.size() && notes != nullptr) {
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
    Status checked = CheckOrder(table, i, faults, notes);
    if (checked.IsCorruption()) {
      faults->push_back(path_ + ": tag " + orders_[i]->Name() + ": " + checked.message());
    } else if (!checked.ok()) {
      return checked;
    }
  }
  return Status::OK();
}

// An ordinary tag must hold exactly the keys the records give, in order.
Status CdxOrderBag::CheckOrder(Table& table, size_t i, std::vector<std::string>* faults,
                               std::vector<std::string>* notes) {
  const std::string where = path_ + ": tag " + orders_[i]->Name() + ": ";
  uint64_t count = 0;
  Status tree = bag_->CheckTag(i, orders_[i]->expr().type(), &count);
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
  TagFaults tag_faults(where, faults);
  if (bound.tag().info().unique) {
    return CheckUnique(table, bound, where, &expected, held, &tag_faults, notes);
  }
  QV_ASSIGN_OR_RETURN(uint32_t records, table.RecordCount());
  CompareEntries(held, expected, records, bound.expr().type(), &tag_faults);
  return Status::OK();
}

}  // namespace qv::rdd
