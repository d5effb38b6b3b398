#pragma once

#include <QString>

// The words of the operation log: the type of an entry as the list and the spreadsheet
// show it.
namespace OpLogTexts {

// "User Login" … "Plan Config" for the codes 1001 to 1006, "Unknown" for any other.
QString typeText(int type);

} // namespace OpLogTexts
