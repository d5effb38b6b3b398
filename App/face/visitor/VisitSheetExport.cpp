#include "VisitSheetExport.h"

#include "PassReason.h"

#include <QCoreApplication>
#include <QDir>

#include <xlsxwriter.h>

VisitSheetExport::Row VisitSheetExport::rowOf(int k, const VisitQueryRecord& visit)
{
    Row row;
    row.number = k + 1;
    row.name = QString::fromUtf8(visit.name);
    row.reason = PassReason::exportText(visit.passReason);
    row.time = QString::fromUtf8(visit.visitTime);
    row.detail = QString::fromUtf8(visit.visitReason);
    return row;
}

bool VisitSheetExport::write(const QString& path, int count, const std::function<Row(int)>& rowAt,
                             bool constantMemory, QString* error)
{
    auto failWith = [error](const char* text) {
        if (error)
            *error = QCoreApplication::translate("VisitorLogingQueryWidget", text);
        return false;
    };
    if (count > kMaxRows)
        return failWith("Too many visits for one sheet!");
    lxw_workbook_options options = {};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    const QByteArray tmpdir = QDir::tempPath().toUtf8();
    options.tmpdir = const_cast<char*>(tmpdir.constData());
    const QByteArray file = QDir::toNativeSeparators(path).toUtf8();
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    if (!book)
        return failWith("Failed to export!");
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    const double widths[5] = {10, 20, 20, 40, 50};
    for (int c = 0; c < 5; ++c)
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), widths[c], nullptr);
    for (int k = 0; k < count; ++k) {
        const Row row = rowAt(k);
        const lxw_row_t r = static_cast<lxw_row_t>(k);
        worksheet_write_number(sheet, r, 0, row.number, nullptr);
        const QByteArray texts[4] = {row.name.toUtf8(), row.reason.toUtf8(), row.time.toUtf8(), row.detail.toUtf8()};
        for (int c = 0; c < 4; ++c)
            worksheet_write_string(sheet, r, static_cast<lxw_col_t>(c + 1), texts[c].constData(), nullptr);
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        return failWith("Failed to export!");
    return true;
}
