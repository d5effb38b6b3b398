/*
 * Turns an entry's type code into words, translated at each call under the list widget's context,
 * so the list and the exported sheet agree.
 */
#include "OpLogTexts.h"

#include "LogRecords.h"

#include <QCoreApplication>

QString OpLogTexts::typeText(int type)
{
    // The fallback for codes without a case; the strings are only marked here and translated at
    // the return.
    const char* text = QT_TRANSLATE_NOOP("opLogListWidget", "Unknown");
    switch (type) {
    case OpLogUserLogin: text = QT_TRANSLATE_NOOP("opLogListWidget", "User Login"); break;
    case OpLogUserLogout: text = QT_TRANSLATE_NOOP("opLogListWidget", "User Logout"); break;
    case OpLogShutdown: text = QT_TRANSLATE_NOOP("opLogListWidget", "Shutdown"); break;
    case OpLogVideoDownload: text = QT_TRANSLATE_NOOP("opLogListWidget", "Video Download"); break;
    case OpLogPtzControl: text = QT_TRANSLATE_NOOP("opLogListWidget", "PTZ Control"); break;
    case OpLogPlanConfig: text = QT_TRANSLATE_NOOP("opLogListWidget", "Plan Config"); break;
    default: break;
    }
    return QCoreApplication::translate("opLogListWidget", text);
}
