#pragma once
// The fixture of the tests that take an alarm through the whole pipeline: the working-state
// database, a fast operation queue and the setup library's mail sender; the pipeline's
// singletons go again after each test.

#include "AlarmMailSender.h"
#include "AlarmSubscribeManage.h"
#include "EventPlanDataTransferStation.h"
#include "EventPlanManage.h"
#include "MessageCenter.h"
#include "OPDealWith.h"
#include "basedata/BaseDataDatabase.h"
#include "support/CoreFixture.h"

class AlarmPipelineFixture : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        ASSERT_EQ(BaseDataDatabase::instance()->open(programDir.filePath("basedata.db")), 0);
        OPDealWith::setStepIntervalMs(20);
        setAlarmMailSender({});  // the setup library's sender
    }
    void TearDown() override
    {
        MessageCenter::destroyInstance();
        OPDealWith::destroyInstance();
        OPDealWith::setStepIntervalMs(1000);
        AlarmSubscribeManage::destroyInstance();
        EventPlanDataTransferStation::destroyInstance();
        EventPlanManage::destroyInstance();
        BaseDataDatabase::release();
        CoreFixture::TearDown();
    }
};
