/*
 * Builds index bag files for a table from tag definitions. TagsFromDictionary selects a table's
 * tag rows from a dictionary table by file name and company scope, rewriting keys with
 * CompleteKey. WriteBags groups the tags by the file BagFileName picks, creates each bag, and adds
 * one tag per definition with the sorted key list TagKeys computes by evaluating the key and FOR
 * expressions against every source row. HasStructuralBag applies the same naming test as
 * BagFileName to tell whether any tag lands in the table-named bag.
 */
#include "bag_writer.h"

#include <algorithm>
#include <map>
#include <optional>

#include "cell_value.h"
#include "platform/rdd/cdx/cdx_bag.h"
#include "platform/rdd/dbf_format.h"
#include "platform/rdd/orders.h"
#include "platform/runtime/session.h"
#include "platform/xbase/expr.h"
#include "source_table_access.h"
#include "source_text.h"

namespace qv::media {

// A key containing "FIELD(" (any case) at position 1 or later, on a table with at least two
// fields, keeps only the text before the character preceding it, then gets "+" and the second
// field's name. Everything from that character on is dropped. Example: "CODE+field(2)" with fields
// CODE, NAME gives "CODE+NAME". Any other key is returned unchanged.
std::string CompleteKey(const std::string& key, const TableSource& table) {
  size_t at = UpperCase(key).find("FIELD(");
  if (at == std::string::npos || at < 1 || table.fields.size() < 2) return key;
  return key.substr(0, at - 1) + "+" + table.fields[1].name;
}

Result<rdd::cdx::KeyList> TagKeys(const TableSource& table, const TagDef& t,
                                  rdd::cdx::KeyType* type) {
  std::string where = table.source + ": tag " + t.name;
  Result<xb::Expr> key = xb::Expr::Compile(t.key);
  if (!key.ok()) return Status::InvalidArgument(where + ": " + key.status().message());
  std::optional<xb::Expr> cond;
  if (!t.for_cond.empty()) {
    Result<xb::Expr> c = xb::Expr::Compile(t.for_cond);
    if (!c.ok()) return Status::InvalidArgument(where + ": " + c.status().message());
    cond = std::move(c).value();
  }
  // Expressions are evaluated against the source rows through SourceTableAccess, positioned row by
  // row with GoTo.
  rt::Session session;
  SourceTableAccess access(table, table.BaseName());
  xb::Host host{session, &access};
  rdd::cdx::KeyList keys;
  std::optional<rdd::cdx::KeyType> seen;
  for (size_t row = 0; row < table.rows.size(); ++row) {
    access.GoTo(row);
    std::string bytes;
    rdd::cdx::KeyType this_type;
    try {
      if (cond) {
        rt::Value keep = cond->Eval(host);
        if (!keep.IsLogical())
          return Status::InvalidArgument(where + ": the condition is not logical");
        // Rows the condition rejects add no key; a non-logical condition fails the whole tag.
        if (!keep.logical()) continue;
      }
      rt::Value v = key->Eval(host);
      if (v.IsString()) {
        this_type = rdd::cdx::KeyType::kChar;
        bytes = v.str();
      } else if (v.IsNumber()) {
        this_type = rdd::cdx::KeyType::kNumeric;
        bytes = rdd::cdx::EncodeNumber(v.num());
      } else if (v.IsDate()) {
        this_type = rdd::cdx::KeyType::kDate;
        // String keys keep their bytes, numbers and dates are encoded, and any other type fails.
        bytes = rdd::cdx::EncodeDate(v.date().julian());
      } else {
        return Status::InvalidArgument(where + ": the key is not C, N or D");
      }
    } catch (const rt::RuntimeError&) {
      // Row numbers in messages and in keys are 1-based.
      return Status::InvalidArgument(where + ": the key fails on row " + std::to_string(row + 1));
    }
    // The first kept row fixes the key type and width; every later row must match both.
    if (!seen) {
      seen = this_type;
      keys = rdd::cdx::KeyList(bytes.size());
    }
    if (this_type != *seen || bytes.size() != keys.key_len) {
      return Status::InvalidArgument(where + ": the key changes type or width");
    }
    keys.Add(bytes, static_cast<uint32_t>(row + 1));
  }
  // This applies both to an empty table and to a condition that rejects every row.
  if (!seen) {
    // No row to measure: the width comes from the blank record.
    access.GoTo(table.rows.size());
    try {
      rt::Value v = key->Eval(host);
      // A string gives a char key of its length; a date or any other type gets kNumericKeyLen.
      seen = v.IsString() ? rdd::cdx::KeyType::kChar
             : v.IsDate() ? rdd::cdx::KeyType::kDate
                          : rdd::cdx::KeyType::kNumeric;
      keys = rdd::cdx::KeyList(v.IsString() ? v.str().size() : rdd::cdx::kNumericKeyLen);
    } catch (const rt::RuntimeError&) {
      return Status::InvalidArgument(where + ": the key fails on the blank record");
    }
  }
  // For example, a key that evaluates to an empty string has width 0 and is refused.
  if (keys.key_len == 0 || keys.key_len > 240) {
    return Status::InvalidArgument(where + ": key width must be 1 to 240");
  }
  *type = *seen;
  rdd::cdx::SortKeys(&keys);
  // Unique tags keep one entry per key value after sorting.
  if (t.unique) rdd::cdx::KeepFirstOfEachKey(&keys);
  return keys;
}

std::vector<TagDef> TagsFromDictionary(const TableSource& filedict, const TableSource& table,
                                       BagScope scope) {
  std::vector<TagDef> tags;
  int file = filedict.FieldIndex("FDFILE");
  int bag = filedict.FieldIndex("FDINDEX");
  int key = filedict.FieldIndex("FDFIELD");
  int codep = filedict.FieldIndex("FDCODEP");
  int cond = filedict.FieldIndex("FDFOR");
  // FDFILE, FDINDEX, FDFIELD and FDCODEP are required, else no tags; FDFOR is optional.
  if (file < 0 || bag < 0 || key < 0 || codep < 0) return tags;
  for (const Row& r : filedict.rows) {
    if (r.deleted || !rdd::SameFieldName(TrimSpace(CellOf(r, file)), table.BaseName())) continue;
    // Rows with FDCODEP exactly "Y" belong only to the company scope; all others belong only to
    // the other scope.
    if ((CellOf(r, codep) == "Y") != (scope == BagScope::kCompany)) continue;
    std::string name(TrimSpace(CellOf(r, bag)));
    if (name.empty()) continue;
    TagDef t;
    t.bag = name;
    // The bag keeps its spelling; the tag name is upper-cased. Unique and descending keep TagDef's
    // defaults.
    t.name = UpperCase(name);
    t.key = CompleteKey(std::string(TrimSpace(CellOf(r, key))), table);
    if (cond >= 0) t.for_cond = std::string(TrimSpace(CellOf(r, cond)));
    tags.push_back(std::move(t));
  }
  return tags;
}

std::string BagFileName(const TableSource& table, const TagDef& t) {
  // An empty bag name, or one equal to the table's base name under SameFieldName, maps to the
  // table's own bag.
  std::string base =
      t.bag.empty() || rdd::SameFieldName(t.bag, table.BaseName()) ? table.BaseName() : t.bag;
  // Lower case whatever the table's own: other runtimes on Linux look for
  // ".cdx", and our engine finds either.
  return base + rdd::kOrderBagExt;
}

bool HasStructuralBag(const TableSource& table, const std::vector<TagDef>& tags) {
  return std::any_of(tags.begin(), tags.end(), [&](const TagDef& t) {
    return t.bag.empty() || rdd::SameFieldName(t.bag, table.BaseName());
  });
}

Status WriteBags(fs::Env& env, const TableSource& table, const std::vector<TagDef>& tags,
                 const std::string& folder) {
  // The map groups tags by file; order keeps first-seen order so bags are written in tag order,
  // not the map's sorted order.
  std::map<std::string, std::vector<const TagDef*>> by_file;
  std::vector<std::string> order;
  for (const TagDef& t : tags) {
    std::string file = BagFileName(table, t);
    if (by_file[file].empty()) order.push_back(file);
    by_file[file].push_back(&t);
  }
  for (const std::string& file : order) {
    QV_ASSIGN_OR_RETURN(std::unique_ptr<rdd::cdx::Bag> bag,
                        rdd::cdx::Bag::Create(env, folder + "/" + file));
    for (const TagDef* t : by_file[file]) {
      rdd::cdx::KeyType type = rdd::cdx::KeyType::kChar;
      // The first failing tag or bag stops the run and its status is returned; type is overwritten
      // by TagKeys on success.
      QV_ASSIGN_OR_RETURN(rdd::cdx::KeyList keys, TagKeys(table, *t, &type));
      rdd::cdx::TagSpec made;
      made.name = t->name;
      made.key_expr = t->key;
      made.for_expr = t->for_cond;
      made.unique = t->unique;
      made.descending = t->descending;
      made.type = type;
      // TagKeys limits widths to 240, which fits in uint16_t.
      made.key_len = static_cast<uint16_t>(keys.key_len);
      QV_RETURN_IF_ERROR(bag->AddTag(made, keys));
    }
    QV_RETURN_IF_ERROR(bag->Flush(/*sync=*/false));
  }
  return Status::OK();
}

}  // namespace qv::media
