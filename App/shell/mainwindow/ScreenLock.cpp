/*
 * Feeds the lock screen widget from the user table: installLoginCheck() registers one check object
 * before a lock window is created, loginUser() supplies the logged-in name with its stored
 * password, and checkPassword() compares the typed text with that.
 */
#include "ScreenLock.h"

#include "CCommon.h"
#include "SqlLogDatabase.h"
#include "SqlRecordText.h"
#include "screens/lockscreen.h"
#include "services/LoginCheck.h"

#include <QApplication>

#include <cstring>

namespace {

class UserTableLoginCheck : public svc::LoginCheck
{
public:
    bool loginUser(QString& name, QString& password) const override
    {
        name = CCommon::GetInstance()->GetCurrentUserName();
        password.clear();
        if (name.isEmpty())
            return false;
        // The first user of that name decides, as at the login.
        UserRecord filter;
        const QByteArray bytes = name.toUtf8();
        // Copies one byte less than the field holds; a longer name is cut there, a shorter one is
        // padded with zeros.
        std::strncpy(filter.name, bytes.constData(), sizeof filter.name - 1);
        UserRecord* users = nullptr;
        int count = 0;
        SqlLogDatabase::instance()->queryUsers(filter, &users, &count);
        if (count > 0)
            password = SqlRecordText::text(users[0].password);
        // The password has to be read before this call releases the records.
        SqlLogDatabase::freeUsers(users, count);
        return count > 0;
    }

    bool checkPassword(const QString& typed, const QString& held) const override
    {
        // Nothing held (no such user) never unlocks, whatever is typed.
        return !held.isEmpty() && SqlLogDatabase::instance()->checkPassword(typed, held);
    }
};

} // namespace

void ScreenLock::installLoginCheck()
{
    // Static, because setInstance() receives only the address and the object must outlive the lock
    // screens.
    static const UserTableLoginCheck check;
    svc::LoginCheck::setInstance(&check);
}

QWidget* ScreenLock::show()
{
    installLoginCheck();
    auto* lock = new lockscreen(nullptr);
    lock->setAttribute(Qt::WA_DeleteOnClose);
    lock->show();
    return lock;
}

bool ScreenLock::isUp()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<lockscreen*>(widget) && widget->isVisible())
            return true;
    }
    return false;
}
