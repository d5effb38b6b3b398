#include "RestartRequest.h"

#include "CCommon.h"
#include "InstanceSegment.h"
#include "SetupPrompt.h"
#include "dialogs/ZMessageBox.h"

#include <QCoreApplication>

void RestartRequest::request()
{
    // The restarted program must not take this one for a second instance still running.
    InstanceSegment::markRestarting();
    emit CCommon::GetInstance()->signalAppReboot();
}

bool RestartRequest::confirm()
{
    const QString question = QCoreApplication::translate(
        "RestartRequest", "Click \"Yes\" to restart the program and apply the configuration.");
    return SetupPrompt::ask(question, ZMessageBox::Yes | ZMessageBox::No) == ZMessageBox::Yes;
}
