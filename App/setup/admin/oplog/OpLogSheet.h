#pragma once

#include "LogRecords.h"

#include <QString>

#include <functional>

// Writes operation log entries to an ".xlsx" sheet: the header row "Order", "Time", "Log",
// "Log detail", "User", then one row per entry numbered from 1. Rows stream to disk, and
// the file appears under its name only once it is complete.
namespace OpLogSheet {

// The most entries one sheet holds below its header row.
constexpr int kMaxRows = 1048575;

// The name as chosen, with ".xlsx" added unless it ends so already (in any case).
QString withExtension(const QString& chosen);

// Hands each entry to the writer, in sheet order; returns false to stop (the sheet is then
// not written).
using Source = std::function<bool(const std::function<void(const OpLogRecord&)>& write)>;

// False, with the reason in *error, when the sheet could not be written; nothing is left
// under path then.
bool write(const QString& path, const Source& source, QString* error);

} // namespace OpLogSheet
