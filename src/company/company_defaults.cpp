/*
 * Holds the field defaults a new company starts with, as name/value tables for the rental
 * settings, the company record and the cash-sale customer. The first two are built once and handed
 * out by reference. The customer table is rebuilt on each call because it carries the working
 * date. PutDefaults walks any of these tables in order and stores each value in the area's current
 * record through PutField.
 */
#include "company/company_defaults.h"

#include "company/table_steps.h"
#include "tables/utilities.h"

namespace qv::company {

using tables::PutField;

namespace {

// Passes value with a fixed 10 and the given decimal count to rt::Value::Num, so every numeric
// default in this file shares that second argument and differs only in value and decimals, e.g.
// Num(1.5, 1) against Num(3, 0).
rt::Value Num(double value, int decimals) { return rt::Value::Num(value, 10, decimals); }

}  // namespace

const std::vector<FieldDefault>& RentalDefaults() {
  // A function-local static, built on the first call and kept for the rest of the run; callers get
  // a reference to the same vector each time.
  static const std::vector<FieldDefault> kDefaults = {
      {"RENTFLAG", rt::Value(" ")},    {"RENTRATE", Num(0, 2)},
      {"RENTDEP", Num(0, 2)},          {"RENTPER", rt::Value("Days")},
      {"RENTPRD", Num(1, 0)},          {"RENTLATE", Num(0, 0)},
      {"RENTEND", rt::Value("  :  ")}, {"RENTLATEFE", Num(0, 2)},
      {"RENTLATETY", rt::Value(" ")},  {"RENTINVOIC", rt::Value(" ")},
      {"RENTPERDS", rt::Value("N")},
  };
  return kDefaults;
}

const std::vector<FieldDefault>& CompanyRecordDefaults() {
  // Built once like the rental table; the fields that depend on the working date are not in it and
  // are stored by the caller after this table is applied.
  static const std::vector<FieldDefault> kDefaults = {
      {"MSIDFLAG", rt::Value("Y")},    {"MSJIFFMAIL", rt::Value("N")},
      {"MSSTYTD", rt::Value("Y")},     {"MSPAYFREQ", rt::Value("B")},
      {"MSPRPOST", rt::Value("1")},    {"MSFLAG1", rt::Value("1")},
      {"MSFLAG4", rt::Value("1")},     {"MSCKJDEP", rt::Value("1")},
      {"MSSTATNUM", Num(1, 0)},        {"MSINVONUM", Num(1, 0)},
      {"MSCHECK", Num(1, 0)},          {"MSSALESPER", rt::Value("N")},
      {"MSFIN", rt::Value("30")},      {"MSINVOICE", rt::Value("N")},
      {"MSTITLE", rt::Value("Y")},     {"MSINVOX", Num(2, 0)},
      {"MSINVOY", Num(-4, 0)},         {"MSSTATX", Num(2, 0)},
      {"MSSTATY", Num(-5, 0)},         {"MSINVTITL", rt::Value("Y")},
      {"MSCASHDRAW", rt::Value("N")},  {"MSTAXSHIP", rt::Value("N")},
      {"MSME", rt::Value("PSCLF")},    {"MSMEBACK", rt::Value("Y")},
      {"MSCASHACC", rt::Value("C")},   {"MSIMPLEMNT", rt::Value("YIIIII")},
      {"MSFLAG2", rt::Value("N")},     {"MSFLAG3", rt::Value("N")},
      {"MSFLAG6", rt::Value("0")},     {"MSFLAG7", rt::Value("0")},
      {"MSFLAG8", rt::Value("A")},     {"MSFLAG9", rt::Value("D")},
      {"MSTRANSAV", Num(3, 0)},        {"MSINVSAV", Num(3, 0)},
      {"MSOTRATE", Num(1.5, 1)},       {"MSDTRATE", Num(2.0, 1)},
      {"BACKUPTYPE", rt::Value(" 1")}, {"MSCASHTITL", rt::Value("40")},
      {"MS_INVDESC", Num(1, 0)},       {"MSFLAG11", rt::Value("N")},
      {"MSFLAG12", rt::Value("N")},    {"MSBANKNO", rt::Value("Y")},
  };
  return kDefaults;
}

// Returned by value because PMACCESS holds working_date; an empty date is stored as it comes.
std::vector<FieldDefault> CashSaleCustomer(rt::Date working_date) {
  return {
      {"PMID", rt::Value("      0")},       {"PMFIRSTNM", rt::Value("")},
      {"PMLASTNM", rt::Value("CASH SALE")}, {"PMACCESS", rt::Value(working_date)},
      {"PMTITLE", rt::Value("")},           {"PMPARNO", rt::Value("    0")},
      {"PMFINANCE", rt::Value("NO")},       {"PMSTATMNT", rt::Value("N")},
      {"PMDUNN", rt::Value("N")},           {"PMTERMS", rt::Value("  0")},
      {"PMRET_WH", rt::Value("R")},         {"PMTAXABLE", rt::Value("Y")},
  };
}

// Writes into whatever record is current, so the caller must have appended or positioned first; if
// a name appeared twice, the later value would win.
void PutDefaults(rdd::WorkArea& area, const std::vector<FieldDefault>& defaults) {
  for (const FieldDefault& d : defaults) PutField(area, d.name, d.value);
}

}  // namespace qv::company
