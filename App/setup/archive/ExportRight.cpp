#include "ExportRight.h"

#include "CCommon.h"

#include <QCoreApplication>

namespace ConfigArchive {
namespace {
RightsSource& rightsSource()
{
    static RightsSource source;
    return source;
}
} // namespace

bool mayMoveConfiguration(int userRights)
{
    // The rights tree stores at most the rights it offers, so an administrator is known by
    // the right to manage users, never by all bits at once.
    return (userRights & kUserManageRight) != 0;
}

void setRightsSource(RightsSource source)
{
    rightsSource() = std::move(source);
}

int currentUserRights()
{
    if (rightsSource())
        return rightsSource()();
    return CCommon::GetInstance()->GetUserRights();
}

QString rightsRefusal()
{
    // The main window's notice, in its own translation.
    return QCoreApplication::translate("MainWindow", "Has no enough right!");
}

} // namespace ConfigArchive
