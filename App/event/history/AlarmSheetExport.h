#pragma once

#include "alarm/EventDBInfo.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <vector>

// Writes stored alarms to an ".xlsx" spreadsheet: a header row, then one row per alarm
// (number, time, category, level, channel, dispose status).
namespace AlarmSheetExport {

// The most alarms one sheet holds below its header row.
constexpr int kMaxRows = 1048575;

struct Row
{
    QString time, category, level, channel, dispose;
};

// The file name as chosen, with ".xlsx" added only when it does not end so already.
QString withExtension(const QString& chosen);
// The level word of the export ("alarm level" …).
QString levelText(int level);
Row rowOf(const EventDBInfo& record);
// Newest first by alarm time; alarms of the same time keep their order.
void sortNewestFirst(QList<EventDBInfo>& records);
// The same order as positions: the k-th row of the sheet is item order[k] of the `count`
// items whose times `timeOf` gives.
std::vector<int> newestFirstOrder(int count, const std::function<const char*(int)>& timeOf);
// rowHeight: 16 for a page, 20 for everything; constantMemory streams the rows to disk.
// False (with the reason) when the file cannot be written or there are too many rows.
bool write(const QString& path, const QList<Row>& rows, double rowHeight, bool constantMemory, QString* error);
// The same for `count` rows made one at a time by `rowAt` (0 first), so a sheet of a
// million alarms never holds all its texts at once.
bool write(const QString& path, int count, const std::function<Row(int)>& rowAt, double rowHeight,
           bool constantMemory, QString* error);
// A row as the sheet stores it: time, category, level, channel and dispose status in UTF-8.
using Utf8Row = std::array<QByteArray, 5>;
// The same for rows already in UTF-8: a large export whose texts repeat converts each
// text once instead of once per cell. The row `rowAt` returns is read before its next call.
bool writeUtf8(const QString& path, int count, const std::function<const Utf8Row&(int)>& rowAt, double rowHeight,
               bool constantMemory, QString* error);

} // namespace AlarmSheetExport
