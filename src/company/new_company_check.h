// The menu's guard before company setup: MSC replaces the tables of an
// existing company by empty templates, so the "New company" row first
// refuses a code that cannot name a company folder and asks before it sets
// up a code whose folder already holds a company.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/value.h"
#include "tables/context.h"

namespace qv::company {

// Why code (trimmed) cannot name a company folder "code.co" on Windows; ""
// when it can. width: how many characters the company code field holds.
std::string CodeFault(std::string_view code, size_t width);

// CHKNEWCO (code): true when MSC may run for code. A code that cannot name
// a folder is refused with a message; an existing company is named in a
// yes/no question (default No) saying its tables will be replaced.
bool CheckNewCompany(tables::Context& ctx, const rt::Value& code);

}  // namespace qv::company
