#pragma once

#include <QString>

namespace liveview {
// A picture button without face or border whose picture follows hover and press.
inline QString ctrlBarButtonStyle(const QString& normal, const QString& hover, const QString& pressed)
{
    return QStringLiteral("QPushButton{background:transparent;border:none;border-image:url(%1);}"
                          "QPushButton:hover{border-image:url(%2);}QPushButton:pressed{border-image:url(%3);}")
        .arg(normal, hover, pressed);
}
} // namespace liveview
