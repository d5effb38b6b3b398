#include "picturebuttons/ZPressButton.h"

namespace {

// Fills the next four placeholders with a colour as red, green, blue and alpha fraction.
QString withColor(const QString& sheet, const QColor& c)
{
    return sheet.arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

} // namespace

ZPressButton::ZPressButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
}

ZPressButton::ZPressButton(QWidget* parent)
    : QPushButton(parent)
{
}

void ZPressButton::setButtonColors(QColor hover, QColor pressed, QColor background)
{
    QString sheet;
    if (background == QColor(Qt::transparent)) {
        sheet = QStringLiteral(
            "QPushButton{ border-style:solid;border-width:1px;color:#ffffff; background-color:transparent;}"
            "QPushButton:hover{ border-style:solid;border-width:1px;background-color:rgba(%1,%2,%3,%4);color:#ffffff; }"
            "QPushButton:pressed{ border-style:solid;border-width:1px;background-color:rgba(%5,%6,%7,%8);color:#ffffff; }");
        sheet = withColor(withColor(sheet, hover), pressed);
    } else if (background == QColor(Qt::white)) {
        sheet = QStringLiteral(
            "QPushButton{ border:0px groove gray;border-radius:2px;color:#000000; background-color:white;}"
            "QPushButton:hover{ background-color:rgba(%1,%2,%3,%4);color:#ffffff; }"
            "QPushButton:pressed{ background-color:rgba(%5,%6,%7,%8);color:#ffffff; }");
        sheet = withColor(withColor(sheet, hover), pressed);
    } else {
        sheet = QStringLiteral(
            "QPushButton{ border-style:solid;border-width:1px;color:#ffffff; background-color:rgba(%1,%2,%3,%4);}"
            "QPushButton:hover{ border-style:solid;border-width:1px;background-color:rgba(%5,%6,%7,%8);color:#ffffff; }"
            "QPushButton:pressed{ border-style:solid;border-width:1px;background-color:rgba(%9,%10,%11,%12);color:#ffffff; }");
        sheet = withColor(withColor(withColor(sheet, background), hover), pressed);
    }
    setStyleSheet(sheet);
}
