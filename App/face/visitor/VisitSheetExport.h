#pragma once

#include "visitor/VisitorRecords.h"

#include <QString>

#include <functional>

// Writes visits to an ".xlsx" sheet: no header row; columns number, name, pass reason,
// time and detail (widths 10, 20, 20, 40, 50). Texts are written as strings, never as
// formulas, so a name starting with "=" stays text.
namespace VisitSheetExport {

// Every row of the sheet can hold a visit (there is no header row).
constexpr int kMaxRows = 1048576;

struct Row
{
    double number = 0;
    QString name, reason, time, detail;
};

// The row of the k-th visit (from 0) of a search: numbered k + 1, the reason's export word.
Row rowOf(int k, const VisitQueryRecord& visit);

// `count` rows made one at a time by rowAt (0 first); constantMemory streams them to disk.
// False with the reason when there are too many rows or the file cannot be written.
bool write(const QString& path, int count, const std::function<Row(int)>& rowAt, bool constantMemory,
           QString* error);

} // namespace VisitSheetExport
