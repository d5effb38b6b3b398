#include "RestartRequest.h"

#include "CCommon.h"
#include "SetupPrompt.h"
#include "dialogs/ZMessageBox.h"

#include <QCoreApplication>

void RestartRequest::request()
{
    emit CCommon::GetInstance()->signalAppReboot();
}

bool RestartRequest::confirm()
{
    const QString question = QCoreApplication::translate(
        "RestartRequest", "Click \"Yes\" to restart the program and apply the configuration.");
    return SetupPrompt::ask(question, ZMessageBox::Yes | ZMessageBox::No) == ZMessageBox::Yes;
}
