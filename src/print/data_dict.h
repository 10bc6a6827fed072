// The field dictionary rebuild. The data folder's file dictionary filedict
// lists the product's tables; datadict lists every field of each of them
// (FILENM, then the structure-extended listing's FIELD_NAME, FIELD_TYPE,
// FIELD_LEN, FIELD_DEC, then FIELD_HEAD and FIELD_DESC); DATAPREV is the
// previous edition, from which headings and descriptions are carried over.
// The road of a rebuild:
//   datadict opened exclusively and emptied; filedict opened shared
//   -> every filedict row not of class "I", in record order: its table's
//      structure-extended listing "sttmp1" appended, FILENM filled in
//      (names beginning FILEDICT or DATADICT, and tables missing from the
//      data folder, are skipped)
//   -> DATAPREV opened shared and indexed into the bag "temp" on
//      filenm+field_name
//   -> every datadict record takes FIELD_HEAD and FIELD_DESC from the
//      DATAPREV record of its table name and field name (same case).
#pragma once

#include "tables/context.h"

namespace qv::print {

// BUILDDATADICT: true, leaving datadict, filedict and DATAPREV open with
// datadict selected. False when datadict or filedict could not be opened
// (USIT has told the user) or the user gave up a step that failed on the
// disk; datadict then holds what was written so far. Either way the
// message bar says how many fields of how many tables datadict holds.
bool BuildDataDict(tables::Context& ctx);

}  // namespace qv::print
