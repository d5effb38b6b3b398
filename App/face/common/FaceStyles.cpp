#include "FaceStyles.h"

namespace facestyle {

QFont pageFont()
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(12);
    return font;
}

QString comboStyle()
{
    return QStringLiteral(
        "QComboBox{border:1px solid #bbbbbb;}"
        "QComboBox::drop-down{width:12px;border:1px solid #bbbbbb;border-top-right-radius:3px;"
        "border-bottom-right-radius:3px;border-left:none;subcontrol-origin:margin;}"
        "QComboBox::down-arrow {image:url(:/realCtrlBar/down_arrow1);}"
        "QComboBox::down-arrow:hover {image:url(:/realCtrlBar/down_arrow_hover1);}"
        "QComboBox::down-arrow:pressed {image:url(:/realCtrlBar/down_arrow_hover1);}");
}

QString scrollBarStyle(bool vertical)
{
    if (vertical)
        return QStringLiteral(
            "QScrollBar:vertical{width:10px;background:#2D3A50;padding-top:9px;padding-bottom:9px;}"
            "QScrollBar::handle:vertical{width:8px;background:#5e718e;min-height:20px;}"
            "QScrollBar::handle:vertical:hover{width:8px;background:#5e718e;min-height:20px;}"
            "QScrollBar::sub-line:vertical{height:9px;width:8px;background:#2D3A50;border-image:url(:/common/up);subcontrol-position:top;}"
            "QScrollBar::sub-line:vertical:hover{border-image:url(:/common/up_hover);}"
            "QScrollBar::add-line:vertical{height:9px;width:8px;background:#2D3A50;border-image:url(:/common/down);subcontrol-position:bottom;}"
            "QScrollBar::add-line:vertical:hover{border-image:url(:/common/down_hover);}"
            "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:#2D3A50;border-radius:4px;}");
    return QStringLiteral(
        "QScrollBar:horizontal{height:10px;background:#2D3A50;padding-left:9px;padding-right:9px;}"
        "QScrollBar::handle:horizontal{height:8px;background:#5e718e;min-width:20px;}"
        "QScrollBar::handle:horizontal:hover{height:8px;background:#5e718e;min-width:20px;}"
        "QScrollBar::sub-line:horizontal{width:9px;height:8px;background:#2D3A50;border-image:url(:/common/left);subcontrol-position:left;}"
        "QScrollBar::sub-line:horizontal:hover{border-image:url(:/common/left_hover);}"
        "QScrollBar::add-line:horizontal{width:9px;height:8px;background:#2D3A50;border-image:url(:/common/right);subcontrol-position:right;}"
        "QScrollBar::add-line:horizontal:hover{border-image:url(:/common/right_hover);}"
        "QScrollBar::add-page:horizontal,QScrollBar::sub-page:horizontal{background:#2D3A50;border-radius:4px;}");
}

} // namespace facestyle
