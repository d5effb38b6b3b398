#include "SetChannelTable.h"

#include "CCommon.h"
#include "Theme.h"

#include <QHeaderView>

namespace {

QString rgb(const QColor& c)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

QTableWidgetItem* centred(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

SetChannelTable::SetChannelTable(QWidget* parent) : QTableWidget(parent)
{
    setColumnCount(2);
    setHorizontalHeaderLabels({tr("Number"), tr("Name")});
    setColumnWidth(0, 60);
    setColumnWidth(1, 161);
    setShowGrid(false);
    verticalHeader()->setVisible(false);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    const Theme* theme = Theme::instance();
    horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section{background:%1;color:#ffffff;padding-left:4px;border:none;"
                       "border-bottom:1px solid %2;height:35px;}")
            .arg(rgb(theme->backColor()), rgb(theme->labelBgColor())));
    setStyleSheet(QStringLiteral("QTableWidget{background:%1;color:#ffffff;border:none;}"
                                 "QTableWidget::item:selected{background:%2;}"
                                 "QScrollBar:vertical{width:12px;background:#ffffff;}"
                                 "QScrollBar::handle:vertical{background:#cdcdcd;border-radius:3px;}"
                                 "QScrollBar:horizontal{height:12px;background:#ffffff;}"
                                 "QScrollBar::handle:horizontal{background:#cdcdcd;border-radius:3px;}")
                      .arg(rgb(theme->backColor()), rgb(theme->selectedColor())));
}

void SetChannelTable::setChannels(const QList<svc::ChannelRecord>& channels)
{
    clearContents();
    setRowCount(channels.size());
    for (int i = 0; i < channels.size(); ++i) {
        const svc::ChannelRecord& c = channels[i];
        setItem(i, 0, centred(QString::number(i + 1)));
        QTableWidgetItem* name = centred(c.name);
        name->setData(Qt::UserRole, CCommon::MakeChannelKey(c.myDevice, c.waynum, c.style));
        setItem(i, 1, name);
    }
}

void SetChannelTable::getChannelIds(QList<int>& out) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (const QTableWidgetItem* name = item(row, 1))
            out.append(name->data(Qt::UserRole).toInt());
    }
}
