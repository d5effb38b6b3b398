#pragma once

#include <QString>
#include <QStringList>

class QTemporaryDir;

namespace admintest {

// A fresh program folder with db_log.db open through the real database layer and an
// operator logged in to the real core facade with the given rights.
QTemporaryDir* prepareProgram(const QString& user = QStringLiteral("admin"), int rights = 0x3FFF);
void releaseProgram(QTemporaryDir* folder);

// db_log.db of the program folder, and rows read back with the sqlite3 tool ("|" between
// columns).
QString logDatabase();
QStringList sqlite(const QString& sql);

// Every byte of db_log.db and its journals.
QByteArray databaseBytes();

// The cells of the first sheet of an .xlsx file, read with Python's zipfile from the XML:
// "COLS <col .../>;…" first, then one line a row: "height|A=…|B=…|…" (inline and shared
// strings as they are, numbers marked "#").
QStringList sheetDump(const QString& path);

} // namespace admintest

#include <ostream>

// Readable QString values in the tests' failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
