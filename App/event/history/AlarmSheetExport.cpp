/*
 * Turns alarm records into spreadsheet rows and writes them with libxlsxwriter. Both write() forms
 * end in writeUtf8, which pulls rows from a callback in sheet order, so a caller needn't build
 * them all beforehand. Sorting is separate: the writer keeps the order it is given, so records
 * must be sorted first.
 */
#include "AlarmSheetExport.h"

#include "EventPlanManage.h"
#include "common/EventTexts.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <vector>

#include <xlsxwriter.h>

// The test ignores case: "a.XLSX" stays as it is, while "a.xls" becomes "a.xls.xlsx".
QString AlarmSheetExport::withExtension(const QString& chosen)
{
    if (chosen.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return chosen;
    return chosen + QStringLiteral(".xlsx");
}

// Levels outside 2 to 4 count as "notice level", so an unknown number still gets a word.
QString AlarmSheetExport::levelText(int level)
{
    switch (level) {
    case 2: return QCoreApplication::translate("LeftEventListWidget", "normal level");
    case 3: return QCoreApplication::translate("LeftEventListWidget", "important level");
    case 4: return QCoreApplication::translate("LeftEventListWidget", "alarm level");
    default: return QCoreApplication::translate("LeftEventListWidget", "notice level");
    }
}

// The channel number goes on unchanged here, whereas AlarmExportJob adds 1 to its stored channel
// before the same lookup.
AlarmSheetExport::Row AlarmSheetExport::rowOf(const EventDBInfo& r)
{
    Row row;
    row.time = QString::fromUtf8(r.alarmtime);
    row.category = EventPlanManage::getInstance()->getEventTypeName(r.alarmtype);
    row.level = levelText(r.alarmlevel);
    row.channel = EventPlanManage::getInstance()->getChannelDescription(r.dev, r.chan, r.alarmtype);
    row.dispose = EventTexts::disposeText(r.dealresult);
    return row;
}

// Sorts positions and leaves the items alone. Times 10:00, 12:00, 10:00 of one day give 1, 0, 2:
// the latest first, the two equal ones in their old order thanks to the stable sort. A count of
// zero or less gives an empty result.
std::vector<int> AlarmSheetExport::newestFirstOrder(int count, const std::function<const char*(int)>& timeOf)
{
    std::vector<int> order(static_cast<size_t>(qMax(0, count)));
    for (int i = 0; i < count; ++i)
        order[static_cast<size_t>(i)] = i;
    // The times are "yyyy-MM-dd hh:mm:ss", so text order is time order.
    std::stable_sort(order.begin(), order.end(), [&timeOf](int a, int b) { return qstrcmp(timeOf(a), timeOf(b)) > 0; });
    return order;
}

// Builds a second list in the sorted order and swaps it in, so both lists exist for a moment.
void AlarmSheetExport::sortNewestFirst(QList<EventDBInfo>& records)
{
    const std::vector<int> order =
        newestFirstOrder(records.size(), [&records](int i) { return static_cast<const char*>(records[i].alarmtime); });
    QList<EventDBInfo> sorted;
    sorted.reserve(records.size());
    for (int i : order)
        sorted.append(records[i]);
    records.swap(sorted);
}

bool AlarmSheetExport::write(const QString& path, const QList<Row>& rows, double rowHeight, bool constantMemory,
                             QString* error)
{
    return write(path, rows.size(), [&rows](int k) { return rows[k]; }, rowHeight, constantMemory, error);
}

bool AlarmSheetExport::write(const QString& path, int count, const std::function<Row(int)>& rowAt, double rowHeight,
                             bool constantMemory, QString* error)
{
    // Lives outside the callback because writeUtf8 gets a reference to it and reads the cells
    // after the callback has returned.
    Utf8Row texts;
    return writeUtf8(path, count, [&rowAt, &texts](int k) -> const Utf8Row& {
        const Row row = rowAt(k);
        texts = {row.time.toUtf8(), row.category.toUtf8(), row.level.toUtf8(), row.channel.toUtf8(),
                 row.dispose.toUtf8()};
        return texts;
    }, rowHeight, constantMemory, error);
}

bool AlarmSheetExport::writeUtf8(const QString& path, int count, const std::function<const Utf8Row&(int)>& rowAt,
                                 double rowHeight, bool constantMemory, QString* error)
{
    // Checked before the workbook is created, so a refused export leaves an existing file at
    // `path` alone. 1048575 rows and the header make 1048576, the row limit of the format.
    if (count > kMaxRows) {
        if (error)
            *error = QCoreApplication::translate("LeftEventListWidget", "Too many alarms for one sheet!");
        return false;
    }
    lxw_workbook_options options = {};
    // In constant memory mode the library flushes a row once a later one is begun, so rows must be
    // written from top to bottom, as the header and the loop below do.
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    // Kept in a named variable because `options` holds a bare pointer into it.
    const QByteArray tmpdir = QDir::tempPath().toUtf8();
    options.tmpdir = const_cast<char*>(tmpdir.constData());
    const QByteArray file = QDir::toNativeSeparators(path).toUtf8();
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    if (!book) {
        if (error)
            *error = QCoreApplication::translate("LeftEventListWidget", "Failed to export!");
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    // Columns and rows count from 0 here: column 1 is "Time", column 4 "Channel".
    worksheet_set_column(sheet, 1, 1, 20, nullptr);
    worksheet_set_column(sheet, 4, 4, 20, nullptr);
    worksheet_set_row(sheet, 0, 20, nullptr);
    const char* headers[6] = {"Number", "Time", "Category", "Level", "Channel", "Dispose Status"};
    for (int c = 0; c < 6; ++c) {
        const QByteArray text = QCoreApplication::translate("LeftEventListWidget", headers[c]).toUtf8();
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), text.constData(), nullptr);
    }
    for (int k = 0; k < count; ++k) {
        const Utf8Row& texts = rowAt(k);
        // Row 0 is the header, so item 0 goes to row 1 and is numbered 1.
        const lxw_row_t r = static_cast<lxw_row_t>(k + 1);
        worksheet_set_row(sheet, r, rowHeight, nullptr);
        worksheet_write_number(sheet, r, 0, k + 1, nullptr);
        // Column 0 holds the number, so texts 0 to 4 land in columns 1 to 5.
        for (int c = 0; c < 5; ++c)
            worksheet_write_string(sheet, r, static_cast<lxw_col_t>(c + 1), texts[size_t(c)].constData(), nullptr);
    }
    // Closing assembles and saves the file and frees the workbook, on failure too, so `book` must
    // not be used afterwards. A path that can't be written shows up here, not when the workbook is
    // created.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        if (error)
            *error = QCoreApplication::translate("LeftEventListWidget", "Failed to export!");
        return false;
    }
    return true;
}
