// Building one index bag afresh, as the re-index does: the new bag, holding
// the one order named after it, is written beside the old and renamed over
// it only when complete, so a crash or the meter's Cancel leaves the bag as
// it was. INDX builds it inside the meter, FILEINDEX is the one-call form
// for the current table.
#pragma once

#include <string>
#include <string_view>

#include "platform/gui/meter.h"
#include "platform/rdd/order.h"
#include "platform/rdd/work_area.h"
#include "tables/context.h"

namespace qv::company {

// INDX: the meter's total is the record count; the meter moves every 10
// records, pending window messages are handled and the meter's Cancel
// stops the build. bag as the program names it (".cdx" added).
Status Indx(tables::Context& ctx, gui::Meter& meter, rdd::WorkArea& area, std::string_view key,
            std::string_view bag, std::string_view condition = {});

// "Records " + record count 10 wide + " Indexing... " + name.
std::string IndexingText(rdd::WorkArea& area, std::string_view name);

// INDX for area inside the meter dialog showing IndexingText(area, name).
// Cancelled when the meter's Cancel stopped it; a failure of the build is
// reported in the run-time error dialog.
Status IndexInMeter(tables::Context& ctx, rdd::WorkArea& area, std::string_view name,
                    std::string_view key, std::string_view bag, std::string_view condition = {});

// FILEINDEX: IndexInMeter for the current table, named by its alias. True.
bool FileIndex(tables::Context& ctx, std::string_view key, std::string_view bag);

}  // namespace qv::company
