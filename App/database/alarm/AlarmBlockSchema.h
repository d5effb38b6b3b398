#pragma once

#include <QStringList>

class QSqlDatabase;

// A running tally of table_alarm in blocks of 4,096 consecutive ids: per block and per
// combination of the flags a history search filters on (marked, favourite, type, result),
// how many alarms there are and the span of their times. Triggers in the file keep it,
// so every writer (this program, an older build, the sqlite3 tool) keeps it current.
// Counting a search then adds up a few thousand tally rows instead of reading every
// matching alarm, and a page deep in the history starts in the one block that holds it.
//
// The span of times only ever widens when an alarm leaves a combination; a span wider
// than the alarms it covers still bounds them, which is all the searches rely on.
namespace AlarmBlockSchema {

inline constexpr int kBlockBits = 12;
inline constexpr int kBlockSize = 1 << kBlockBits;

// The statements that make the tally table, its index and its three triggers.
QStringList creationStatements();

// Whether the tally table and its three triggers are all in the file.
bool isComplete(QSqlDatabase& db);

// Creates the tally with its triggers and fills it from the alarms already stored, in one
// transaction, when the file lacks any part of it (a file of an older build). Tables and
// columns of the alarms stay as they are. True when the tally is complete afterwards.
bool ensure(QSqlDatabase& db);

} // namespace AlarmBlockSchema
