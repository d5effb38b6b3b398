#include "SetupLook.h"

#include "Theme.h"
#include "picturebuttons/ZPressButton.h"

#include <QColor>

namespace SetupLook {

QString labelStyle()
{
    return QStringLiteral("QLabel{color:white;font-size:12px;background:transparent;}"
                          "QCheckBox,QRadioButton{color:white;font-size:12px;background:transparent;}"
                          // The dark theme hides the style's own box: draw a white frame
                          // that fills when ticked.
                          "QCheckBox::indicator{width:12px;height:12px;border:1px solid white;background:transparent;}"
                          "QCheckBox::indicator:checked{background-color:white;}"
                          "QCheckBox::indicator:disabled{border:1px solid gray;}");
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

QString backgroundStyle(const char* className, const QColor& c)
{
    return QStringLiteral("%1{ background-color:rgb(%2,%3,%4); }")
        .arg(QLatin1String(className))
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue());
}

} // namespace SetupLook
