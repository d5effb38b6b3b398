/*
 * Closes the databases behind the chosen import parts and opens them again if the import fails,
 * one test per flag in the parts mask. closeForImport sets DatabaseFolder's hold and then closes;
 * reopenAfterFailedImport lifts it and then opens. Both calls need the same mask, or a closed
 * database would be left out on the way back.
 */
#include "ProgramDatabases.h"

#include "AlarmSubscribeManage.h"
#include "CDevManager.h"
#include "ConfigArchiveFormat.h"
#include "DatabaseFolder.h"
#include "SqlEmapDatabase.h"
#include "SqlLogDatabase.h"
#include "alarm/SqlEventDatabase.h"
#include "basedata/BaseDataDatabase.h"
#include "planview/PlanViewDatabase.h"

using namespace ConfigArchive;

void ProgramDatabases::closeForImport(int parts)
{
    // Set before the first close, so the hold already stands while the databases go down one after
    // another.
    DatabaseFolder::holdReopening(true);
    if (parts & Devices)
        CDevManager::GetInstance()->SetDatabaseOpen(false);
    if (parts & AlarmSub)
        AlarmSubscribeManage::getInstance()->closeDatabase();
    if (parts & Emap)
        SqlEmapDatabase::instance()->close();
    if (parts & AlarmEvent)
        SqlEventDatabase::release();
    if (parts & User)
        SqlLogDatabase::release();
    if (parts & ViewPlan)
        PlanViewDatabase::release();
    if (parts & System)
        BaseDataDatabase::instance()->close();
}

void ProgramDatabases::reopenAfterFailedImport(int parts)
{
    DatabaseFolder::holdReopening(false);
    if (parts & Devices)
        CDevManager::GetInstance()->SetDatabaseOpen(true);
    if (parts & AlarmSub)
        AlarmSubscribeManage::getInstance()->createTables();
    if (parts & Emap)
        SqlEmapDatabase::instance()->open();
    if (parts & System)
        BaseDataDatabase::instance()->open(DatabaseFolder::resolve(QStringLiteral("basedata.db")));
    // The released databases are made again by their next user.
}
