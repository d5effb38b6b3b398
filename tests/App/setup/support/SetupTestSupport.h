#pragma once
// Helpers of the setup tests: a program folder with real databases, hashes of every file
// of a folder, and archives read and built by Python's zipfile (an independent reader
// and writer).

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace setuptest {

// Runs SQL statements on a database file with the sqlite3 tool; its output, or a null text
// when the tool failed.
QString sqlite(const QString& file, const QString& sql);

// Creates the program's databases with their tables and a few rows, and config.ini.
void makeProgramFiles(const QString& folder);

// Path (relative) -> SHA-256 of every file under folder, links by their target text.
QMap<QString, QByteArray> hashTree(const QString& folder);

// Runs a Python script with arguments; its standard output (null on failure).
QString python(const QString& script, const QStringList& args = {});

// Entry names of an archive in order, as Python reads them.
QStringList entryNames(const QString& archive);
// The bytes of one entry, as Python reads them.
QByteArray entryBytes(const QString& archive, const QString& name);

// The names of the files directly in folder.
QStringList filesIn(const QString& folder);

} // namespace setuptest
