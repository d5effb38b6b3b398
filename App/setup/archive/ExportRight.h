#pragma once
// Who may write or bring in a configuration archive. An archive holds every operator's
// password hash and an import replaces the user table, so only a user who may manage users
// moves one. The archive writer asks this itself, whichever page or tool calls it.

#include <QString>

#include <functional>

namespace ConfigArchive {

// The bit of the right to manage users in a user's rights mask.
constexpr int kUserManageRight = 0x800;

bool mayMoveConfiguration(int userRights);

// The logged-in user's rights mask: the facade's, unless a test hands in its own (an empty
// source puts the facade's back).
int currentUserRights();
#ifdef ORVANE_TEST_HOOKS
using RightsSource = std::function<int()>;
void setRightsSource(RightsSource source);
#endif

// The refusal in the words of the program's rights notice.
QString rightsRefusal();

} // namespace ConfigArchive
