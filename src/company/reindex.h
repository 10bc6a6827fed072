// MSB_F, the company re-index: packs the current company's tables and
// rebuilds their index bags from the file dictionary, for the tables the
// mode in ALLFLAG chooses ("X" asks, "Y" all main tables, "N" picked from a
// list (MSB_SELECT), "H" the main files and their extra bags, "A" the tables
// of the lock files in LOCKFLS / NUMLFLS, "I" only a note). The chosen
// dictionary rows are copied to the workstation's work list "tftemm" +
// XXVTERMNO and marked (FDZAP); the run walks the list table by table:
//   semaphore of the table (RESOURCE = its name) -> exclusive open in area 6
//   as pack_6 -> pack -> numbered variants packed -> one bag per row of the
//   table, each built beside and swapped in (bag_build.h) -> semaphore
//   released after the first bag.
// A table another workstation holds is skipped with message 475; a missing
// one silently. Choice "P" prints the picked tables' structures (PRINTSTRU).
#pragma once

#include <string>
#include <string_view>

#include "tables/context.h"
#include "tables/order_bags.h"

namespace qv::company {

// The work list's alias and the work area of the table being processed.
inline constexpr char kWorkListAlias[] = "TFTEMM";
inline constexpr int kPackArea = 6;

// MSB_F. Returns true.
bool MsbF(tables::Context& ctx);

using tables::CompleteFieldKey;
using tables::VariantName;

// Packs and indexes the marked tables of the work list (selected,
// filtered, at its first row), table by table.
void ReindexMarkedTables(tables::Context& ctx);

// PRINTSTRU for each marked table of the work list.
void PrintMarkedStructures(tables::Context& ctx);

}  // namespace qv::company
