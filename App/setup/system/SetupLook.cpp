#include "SetupLook.h"

#include "Theme.h"
#include "picturebuttons/ZPressButton.h"

#include <QColor>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace SetupLook {

QString labelStyle()
{
    return QStringLiteral("QLabel{color:white;font-size:12px;background:transparent;}"
                          "QCheckBox,QRadioButton{color:white;font-size:12px;background:transparent;}"
                          // The dark theme hides the style's own box: the program's box
                          // pictures, light frame when clear, a tick when ticked (a box merely
                          // filled white read as empty).
                          "QCheckBox::indicator{width:14px;height:14px;}"
                          "QCheckBox::indicator:unchecked{image:url(:/common/checkbox);}"
                          "QCheckBox::indicator:checked{image:url(:/common/checkbox_checked);}"
                          "QCheckBox::indicator:indeterminate{image:url(:/common/checkbox_indeterm);}"
                          "QRadioButton::indicator{width:10px;height:10px;border:1px solid white;border-radius:6px;"
                          "background:transparent;}"
                          "QRadioButton::indicator:checked{background-color:white;}");
}

QString editStyle()
{
    return QStringLiteral("QLineEdit,QComboBox,QTimeEdit{color:black;background-color:white;font-size:12px;}"
                          "QLineEdit:disabled,QComboBox:disabled{color:gray;}");
}

ZPressButton* makeButton(const QString& text, QWidget* parent)
{
    auto* button = new ZPressButton(text, parent);
    button->setFixedSize(70, 22);
    button->setButtonColors(Theme::instance()->selectedColor(), Theme::instance()->selectedColor(), Qt::white);
    return button;
}

void layOutPage(QWidget* page, QLayout* grid, QWidget* firstButton, QWidget* secondButton, int topMargin)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(firstButton);
    buttons->addWidget(secondButton);
    auto* panel = new QVBoxLayout;
    panel->setSpacing(20);
    panel->addLayout(grid);
    panel->addLayout(buttons);
    panel->addStretch();
    auto* outer = new QHBoxLayout(page);
    outer->setContentsMargins(30, topMargin, 30, 10);
    outer->addStretch();
    outer->addLayout(panel);
    outer->addStretch();
    page->setStyleSheet(labelStyle() + editStyle());
}

QString backgroundStyle(const char* className, const QColor& c)
{
    return QStringLiteral("%1{ background-color:rgb(%2,%3,%4); }")
        .arg(QLatin1String(className))
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue());
}

} // namespace SetupLook
