#include "CConfigManage.h"

CConfigManage& CConfigManage::Instance()
{
    static CConfigManage instance;
    return instance;
}
