#include "OrgCode.h"

QString OrgCode::make(int parentId, int orgId)
{
    if (!fits(parentId) || !fits(orgId))
        return QString();
    return QString::asprintf("%04d%04d%01d", parentId, orgId, 0);
}

int OrgCode::orgIdOf(const QString& code)
{
    if (code.size() != 9)
        return -1;
    bool ok = false;
    const int id = code.mid(4, 4).toInt(&ok);
    return ok ? id : -1;
}

bool OrgCode::isOrganisation(const QString& code)
{
    return code.size() == 9 && code.at(8) == QLatin1Char('0');
}
