/*
 * Assembles a device tree's style sheet as one string from fixed rules and the caller's options.
 * The build function starts with the rule for the tree itself, appends branch, item and check-box
 * rules, and adds the tool-tip and scroll-bar rules on request. Just the first rule uses the
 * caller's selector; the others name Qt classes, so they also reach matching widgets below the one
 * that carries the sheet.
 */
#include "DeviceTreeStyle.h"

namespace devicetreestyle {

// Alpha is dropped, so a half-transparent colour comes out solid. A default-constructed QColor
// gives "rgb(0,0,0)", which is what hovered and selected items get when itemBackground is not set.
QString rgb(const QColor& color)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

namespace {

QString scrollBars()
{
    // The 9px padding at both ends of a bar equals the length of its arrow buttons and keeps the
    // handle from running over them; change the two together.
    return QStringLiteral(
        "QScrollBar:vertical{width:10px;background:#2D3A50;padding-top:9px;padding-bottom:9px;}"
        "QScrollBar::handle:vertical{width:8px;background:#5e718e;border-radius:0px;min-height:20px;}"
        "QScrollBar::sub-line:vertical{height:9px;subcontrol-position:top;subcontrol-origin:margin;"
        "border-image:url(:/common/up);}"
        "QScrollBar::sub-line:vertical:hover{border-image:url(:/common/up_hover);}"
        "QScrollBar::add-line:vertical{height:9px;subcontrol-position:bottom;subcontrol-origin:margin;"
        "border-image:url(:/common/down);}"
        "QScrollBar::add-line:vertical:hover{border-image:url(:/common/down_hover);}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:#2D3A50;border-radius:4px;}"
        "QScrollBar:horizontal{height:10px;background:#2D3A50;padding-left:9px;padding-right:9px;}"
        "QScrollBar::handle:horizontal{height:8px;background:#5e718e;border-radius:0px;min-width:20px;}"
        "QScrollBar::sub-line:horizontal{width:9px;subcontrol-position:left;subcontrol-origin:margin;"
        "border-image:url(:/common/left);}"
        "QScrollBar::sub-line:horizontal:hover{border-image:url(:/common/left_hover);}"
        "QScrollBar::add-line:horizontal{width:9px;subcontrol-position:right;subcontrol-origin:margin;"
        "border-image:url(:/common/right);}"
        "QScrollBar::add-line:horizontal:hover{border-image:url(:/common/right_hover);}"
        "QScrollBar::add-page:horizontal,QScrollBar::sub-page:horizontal{background:#2D3A50;border-radius:4px;}");
}

} // namespace

QString build(const Options& o)
{
    // Each single arg() fills the lowest number still open, so the calls must stay in the order
    // size, border, colour, although colour (%5) stands earlier in the text. The defaults give
    // "DeviceTree{background:transparent;color:#ffffff;font-size:14px;border:none;}".
    QString sheet = QStringLiteral("%1{background:%2;color:%5;font-size:%3px;border:%4;}")
                        .arg(o.selector, o.background)
                        .arg(o.fontSizePx)
                        .arg(o.border)
                        .arg(o.color);
    // A node with children and siblings also matches one of the connector-line rules. The open and
    // closed rules therefore set border-image to none, or the line would be drawn along with the
    // arrow.
    sheet += QStringLiteral(
        "QTreeView::branch:has-siblings:!adjoins-item{border-image:url(:/deviceTree/vline) 0;}"
        "QTreeView::branch:has-siblings:adjoins-item{border-image:url(:/deviceTree/more) 0;}"
        "QTreeView::branch:!has-children:!has-siblings:adjoins-item{border-image:url(:/deviceTree/end) 0;}"
        "QTreeView::branch:has-children:!has-siblings:closed,QTreeView::branch:closed:has-children:has-siblings"
        "{border-image:none;image:url(:/deviceTree/closed);}"
        "QTreeView::branch:open:has-children:!has-siblings,QTreeView::branch:open:has-children:has-siblings"
        "{border-image:none;image:url(:/deviceTree/open);width:320px;}");
    // Hovered and selected texts are white whatever text colour the options give, so
    // itemBackground has to be dark enough for white.
    sheet += QStringLiteral("QTreeView::item:hover,QTreeView::item:selected{color:#ffffff;background-color:%1;}")
                 .arg(rgb(o.itemBackground));
    sheet += QStringLiteral(
        "QTreeView::indicator{background:transparent;}"
        "QTreeView::indicator:checked{image:url(:/common/checkbox_checked);}"
        "QTreeView::indicator:unchecked{image:url(:/common/checkbox);}"
        "QTreeView::indicator:indeterminate{image:url(:/common/checkbox_indeterm);}");
    if (o.toolTipRule)
        sheet += QStringLiteral("QToolTip{border:none;background-color:#2c4577;color:#FFFFFF;font-size:12px;}");
    if (o.scrollBarRules)
        sheet += scrollBars();
    return sheet;
}

} // namespace devicetreestyle
