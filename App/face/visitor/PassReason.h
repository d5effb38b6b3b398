#pragma once

#include <QString>

// Why a visitor passed or not: the passReason column of the visit log.
namespace PassReason {

enum Value : int {
    AutoRecog = 1,      // admitted by a face match
    ManuRecog = 2,      // released by the operator
    OutsideVisitor = 3, // a visitor from outside
    RejectVisit = 4,    // refused (a blacklisted face)
};

// The word the visit log's table shows; empty for another value.
QString tableText(int value);
// The word a spreadsheet gets; "Unknown" for another value.
QString exportText(int value);

} // namespace PassReason
