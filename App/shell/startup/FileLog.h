#pragma once

#include <QString>
#include <QtGlobal>

// The optional file log "quarrowlog.txt". Once installed it takes over all of Qt's messages,
// from any thread, and writes one line for each debug, critical or fatal message whose text
// contains "TvWall"; everything else is dropped:
//   "<level word> File:(<file>) Line:(<line>) <message> (<yyyy-MM-dd hh:mm:ss>)\r\n"
// The message is taken as it is: a "%1" inside it stays "%1".
namespace FileLog {

// The folder that receives the log file; the working directory until set.
void setFolder(const QString& folder);
QString filePath();

// The level word of a message type: "Debug:", "Critical:", "Fatal:"; none for warnings and
// information messages.
QString levelWord(QtMsgType type);
// Whether the handler writes a message of that type and text.
bool isLogged(QtMsgType type, const QString& message);

// One line of the log without its line end.
QString formatLine(QtMsgType type, const char* file, int line, const QString& message, const QString& timeStamp);

// Qt's message handler of the file log.
void fileMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

// Installs the handler when the value of system/logging is 1; true when installed.
bool installIfEnabled(int loggingSetting);

// The lines written once per picture (the category "orvane.picture") are left out unless the
// value of system/logging_debug is 1.
void applyDebugSetting(int debugSetting);

} // namespace FileLog
