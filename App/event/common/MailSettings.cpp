#include "MailSettings.h"

#include "CCommon.h"
#include "basedata/BaseDataDatabase.h"
#include "system/EmailConfigPage.h"

bool mailSettingsReady()
{
    EmailConfigRecord config;
    BaseDataDatabase* store = BaseDataDatabase::instance();
    if (store && store->getEmailConfig(config))
        return true;
    // A window of its own: the frameless dialog would otherwise sit inside the asking form.
    EmailConfigPage settings;
    CCommon::CenterOnCursorScreen(&settings);
    return settings.exec() == 1;
}
