/*
 * Streams log entries from a caller's source into a spreadsheet through libxlsxwriter. write opens
 * a workbook under a passing name, writes the headers, then lets the source push entries one at a
 * time into a callback that fills one row each. The callback cannot stop the source, so it records
 * trouble in tooMany and firstError. These are judged together with the source's result and the
 * closing of the workbook, and only then is the file renamed.
 */
#include "OpLogSheet.h"

#include "OpLogTexts.h"
#include "SqlRecordText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <xlsxwriter.h>

namespace {

QString failed()
{
    return QCoreApplication::translate("opLogListWidget", "Failed to export!");
}

} // namespace

QString OpLogSheet::withExtension(const QString& chosen)
{
    if (chosen.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return chosen;
    return chosen + QStringLiteral(".xlsx");
}

bool OpLogSheet::write(const QString& path, const Source& source, QString* error)
{
    // Written beside the target under a passing name and renamed at the end, so a failure
    // half-way never leaves a partial sheet under the chosen name.
    const QString partial = path + QStringLiteral(".part");
    const QByteArray partialName = QFile::encodeName(partial);
    lxw_workbook_options options = {};
    // Keeps only the current row in memory and flushes it when a later one begins, so rows must be
    // written in ascending order.
    options.constant_memory = LXW_TRUE;
    // A named variable because options holds only a pointer into its bytes.
    const QByteArray tmpdir = QFile::encodeName(QDir::tempPath());
    options.tmpdir = const_cast<char*>(tmpdir.constData());
    lxw_workbook* book = workbook_new_opt(partialName.constData(), &options);
    if (!book) {
        if (error)
            *error = failed();
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    // Columns and rows count from 0 here: B, D and E are 1, 3 and 4.
    worksheet_set_column(sheet, 1, 1, 20, nullptr);
    worksheet_set_column(sheet, 3, 3, 50, nullptr);
    worksheet_set_column(sheet, 4, 4, 20, nullptr);
    worksheet_set_row(sheet, 0, 20, nullptr);
    // QT_TRANSLATE_NOOP only marks the words for translation; the loop below looks them up.
    const char* headers[5] = {QT_TRANSLATE_NOOP("opLogListWidget", "Order"), QT_TRANSLATE_NOOP("opLogListWidget", "Time"),
                              QT_TRANSLATE_NOOP("opLogListWidget", "Log"),
                              QT_TRANSLATE_NOOP("opLogListWidget", "Log detail"),
                              QT_TRANSLATE_NOOP("opLogListWidget", "User")};
    for (int c = 0; c < 5; ++c) {
        const QByteArray text = QCoreApplication::translate("opLogListWidget", headers[c]).toUtf8();
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), text.constData(), nullptr);
    }
    int written = 0;
    bool tooMany = false;
    lxw_error firstError = LXW_NO_ERROR;
    QString typeTexts[8];
    const bool complete = source([&](const OpLogRecord& record) {
        // Further entries are skipped but the source runs on; the flag then fails the whole export
        // rather than leaving a shortened sheet.
        if (written >= kMaxRows) {
            tooMany = true;
            return;
        }
        // Row 0 holds the headers, so the first entry goes to row 1 and, after the increment,
        // carries the number 1. The last allowed one lands on row 1048575.
        const lxw_row_t r = static_cast<lxw_row_t>(written + 1);
        ++written;
        // Caches each type's translated text: 1004 uses slot 4, and all codes outside 1001 to 1006
        // share slot 0, since they all read "Unknown".
        const int slot = record.type >= 1001 && record.type <= 1006 ? record.type - 1000 : 0;
        if (typeTexts[slot].isEmpty())
            typeTexts[slot] = OpLogTexts::typeText(record.type);
        const QByteArray type = typeTexts[slot].toUtf8();
        lxw_error e = worksheet_set_row(sheet, r, 16, nullptr);
        if (e == LXW_NO_ERROR)
            e = worksheet_write_number(sheet, r, 0, written, nullptr);
        if (e == LXW_NO_ERROR)
            e = worksheet_write_string(sheet, r, 1, record.alarmtime, nullptr);
        if (e == LXW_NO_ERROR)
            e = worksheet_write_string(sheet, r, 2, type.constData(), nullptr);
        if (e == LXW_NO_ERROR)
            e = worksheet_write_string(sheet, r, 3, record.log, nullptr);
        if (e == LXW_NO_ERROR)
            e = worksheet_write_string(sheet, r, 4, record.user, nullptr);
        // Only the first error is kept; one refused cell is enough to fail the export.
        if (e != LXW_NO_ERROR && firstError == LXW_NO_ERROR)
            firstError = e;
    });
    // Closed even after a failure: this writes out the file and frees the workbook, and must come
    // before the partial file is removed or renamed.
    const lxw_error closed = workbook_close(book);
    if (!complete || tooMany || firstError != LXW_NO_ERROR || closed != LXW_NO_ERROR) {
        QFile::remove(partial);
        if (error)
            *error = failed();
        return false;
    }
    if (std::rename(partialName.constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(partial);
        if (error)
            *error = failed();
        return false;
    }
    return true;
}
