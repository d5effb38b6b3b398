#include "ExportRight.h"

#include "CCommon.h"

#include <QCoreApplication>

namespace ConfigArchive {
#ifdef ORVANE_TEST_HOOKS
namespace {
RightsSource& rightsSource()
{
    static RightsSource source;
    return source;
}
} // namespace
#endif

bool mayMoveConfiguration(int userRights)
{
    // The rights tree stores at most the rights it offers, so an administrator is known by
    // the right to manage users, never by all bits at once.
    return (userRights & kUserManageRight) != 0;
}

#ifdef ORVANE_TEST_HOOKS
void setRightsSource(RightsSource source)
{
    rightsSource() = std::move(source);
}
#endif

int currentUserRights()
{
#ifdef ORVANE_TEST_HOOKS
    if (rightsSource())
        return rightsSource()();
#endif
    return CCommon::GetInstance()->GetUserRights();
}

QString rightsRefusal()
{
    // The main window's notice, in its own translation.
    return QCoreApplication::translate("MainWindow", "Has no enough right!");
}

} // namespace ConfigArchive
