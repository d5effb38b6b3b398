#pragma once

#include <QColor>
#include <QString>

// Style sheets of the device trees: the tree's own look and the variants that the
// searchable tree puts on it for the pages it sits in.
namespace devicetreestyle {

struct Options
{
    QString selector = QStringLiteral("DeviceTree");
    QString background = QStringLiteral("transparent");
    QString color = QStringLiteral("#ffffff"); // the items' text
    int fontSizePx = 14;
    QString border = QStringLiteral("none");
    QColor itemBackground; // hovered and selected items
    bool toolTipRule = true;
    bool scrollBarRules = true;
};

QString build(const Options& options);

// "rgb(r,g,b)" with decimal components, the form every themed sheet uses.
QString rgb(const QColor& color);

} // namespace devicetreestyle
