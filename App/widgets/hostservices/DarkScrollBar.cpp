/*
 * Supplies the style sheet text for vertical scroll bars.
 */
#include "hostservices/DarkScrollBar.h"

QString darkVerticalScrollBarSheet()
{
    // The adjacent literals join into one string. The 9px padding at the top and bottom equals the
    // height of the arrow buttons, so change them together. The arrows take their hover look from
    // separate pictures, named by resource paths that must be registered for them to show.
    return QStringLiteral(
        "QScrollBar:vertical{width:10px;background:#2D3A50;margin:0px,0px,0px,0px;padding-top:9px;padding-bottom:9px;}"
        "QScrollBar::handle:vertical{width:8px;background:#5e718e;border-radius:0px;min-height:20px;}"
        "QScrollBar::handle:vertical:hover{width:8px;background:#5e718e;border-radius:0px;min-height:20px;}"
        "QScrollBar::add-line:vertical{height:9px;width:8px;background:#2D3A50;border-image:url(:/common/down);subcontrol-position:bottom;}"
        "QScrollBar::sub-line:vertical{height:9px;width:8px;background:#2D3A50;border-image:url(:/common/up);subcontrol-position:top;}"
        "QScrollBar::add-line:vertical:hover{height:9px;width:8px;background:#2D3A50;border-image:url(:/common/down_hover);subcontrol-position:bottom;}"
        "QScrollBar::sub-line:vertical:hover{height:9px;width:8px;background:#2D3A50;border-image:url(:/common/up_hover);subcontrol-position:top;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:#2D3A50;border-radius:4px;}");
}
