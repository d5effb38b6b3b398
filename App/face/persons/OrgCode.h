#pragma once

#include <QString>

// The nine-character code that organisation tree items and menus carry: parent id (4
// digits), organisation id (4 digits), kind digit (0 for an organisation). Ids therefore
// lie between 0 and 9999; nothing larger may be made or shown.
namespace OrgCode {

constexpr int kMaxId = 9999;

inline bool fits(int id) { return id >= 0 && id <= kMaxId; }

// The code of (parent, organisation); empty when either id does not fit.
QString make(int parentId, int orgId);
// The organisation id (characters 4 to 7); -1 when the text is no code.
int orgIdOf(const QString& code);
// True for a code whose kind digit is "0".
bool isOrganisation(const QString& code);

} // namespace OrgCode
