/*
 * Runs the dialog that edits, stores and applies a page's split templates, one for each standard
 * window count. Each list item carries its complete WndSplit as user data, and that is the working
 * copy: selecting a row loads it into the draw widget, and every edit there is written back to the
 * row's item. Save checks the items of all rows and replaces the page's stored splits in one call;
 * Apply saves first, then emits the current split and closes. The list is empty until
 * setCurrentTemplet() has filled it.
 */
#include "CustomSplitWidget.h"
#include "frames/WindowDrag.h"

#include "CCommon.h"
#include "CustomSplitDrawWidget.h"
#include "Theme.h"
#include "WndSplitLayouts.h"
#include "dialogs/ZMessageBox.h"
#include "picturebuttons/PushButton.h"
#include "picturebuttons/ZPressButton.h"
#include "resources/CoreResources.h"
#include "split/SqlWndSplitDatabase.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QSpinBox>
#include <QVBoxLayout>


namespace {
// Shared by all dialogs of the process; while it is null, messages go to the message box.
CustomSplitWidget::Notice g_notice = nullptr;
void notify(const QString& text)
{
    if (g_notice)
        g_notice(text);
    else
        ZMessageBox::showMessage(text, ZMessageBox::Ok);
}

// The thumbnail as it is in every state: the style would tint a selected row's icon.
QIcon thumbnailIcon(const QPixmap& pixmap)
{
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal);
    icon.addPixmap(pixmap, QIcon::Selected);
    return icon;
}

// Gives the bare numbers, such as 255,0,128, for the rgb(%1) places in the style sheets.
QString rgb(const QColor& c)
{
    return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

const char kSpinStyle[] =
    "QSpinBox{ border:1px solid #dce4eb; }QSpinBox:focus,QSpinBox:hover{ border:1px solid #c7e2f1; }"
    "QSpinBox::up-button{ image:url(:/common/up); }QSpinBox::up-button:hover{ image:url(:/common/up_hover); }"
    "QSpinBox::down-button{ image:url(:/common/down); }QSpinBox::down-button:hover{ image:url(:/common/down_hover); }";
} // namespace

#ifdef ORVANE_TEST_HOOKS
// A set hook receives the text in place of the message box; passing null brings the box back.
void CustomSplitWidget::setNoticeHook(Notice hook)
{
    g_notice = hook;
}
#endif

CustomSplitWidget::CustomSplitWidget(QWidget* parent) : QDialog(parent)
{
    WindowDrag::install(this, 30);
    // Comes before the first of the ":/" pictures below is loaded.
    orvane::ensureCoreResources();
    // Lets signals that carry a WndSplit pass through queued connections, which look the type up
    // by name.
    qRegisterMetaType<WndSplit>("WndSplit");
    Theme* theme = Theme::instance();
    setMinimumSize(580, 420);
    // Without a system frame the dialog has to supply its own title bar, close button and border.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowCloseButtonHint);
    // The shadow is painted over an opaque frame: a see-through window shows black where
    // the X server runs no compositor.
    setWindowModality(Qt::ApplicationModal);
    // Frameless, so never shown; it names the window for the window manager and tools.
    setWindowTitle(tr("Custom Split Window"));
    m_shadow.load(QStringLiteral(":/background/shadow"));

    m_title = new QLabel(tr("Custom Split Window"), this);
    m_title->setFixedHeight(33);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("font-size:12px;color:#ffffff;background-color:rgb(%1);")
                               .arg(rgb(theme->labelBgColor())));
    m_closeButton = new PushButton(this);
    m_closeButton->setPicName(QStringLiteral(":/sysButton/close"));

    auto makeLabel = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setFixedSize(45, 24);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setStyleSheet(QStringLiteral("color:#ffffff"));
        return l;
    };
    auto makeSpin = [this]() {
        auto* s = new QSpinBox(this);
        s->setFixedSize(79, 24);
        // The same bounds that isValidSplit() accepts for rows and columns. Setting the range
        // lifts the box from 0 to 1, which reaches no slot because the connections are made at the
        // end.
        s->setRange(1, 8);
        s->setStyleSheet(QString::fromLatin1(kSpinStyle));
        return s;
    };
    auto makeButton = [this, theme](const QString& text) {
        auto* b = new ZPressButton(text, this);
        b->setFixedSize(65, 24);
        b->setButtonColors(theme->selectedColor(), theme->selectedColor(), Qt::white);
        return b;
    };
    m_rowLabel = makeLabel(tr("Row:"));
    m_rowSpin = makeSpin();
    m_colLabel = makeLabel(tr("Col:"));
    m_colSpin = makeSpin();
    m_joinButton = makeButton(tr("Join"));
    m_resetButton = makeButton(tr("Reset"));
    m_saveButton = makeButton(tr("Save"));
    m_applyButton = makeButton(tr("Apply"));

    m_templetList = new QListWidget(this);
    m_templetList->setFixedWidth(100);
    m_templetList->setFocusPolicy(Qt::NoFocus);
    m_templetList->setIconSize(QSize(24, 20));
    m_templetList->setViewMode(QListView::ListMode);
    m_templetList->setResizeMode(QListView::Adjust);
    m_templetList->setMovement(QListView::Static);
    m_templetList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without scroll bars the list should be tall enough for all its rows: nine of 30 pixels need
    // 270.
    m_templetList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_templetList->setStyleSheet(
        QStringLiteral("QListWidget{ color:#ffffff;background-color:rgb(%1); }"
                       "QListWidget::item{ padding:0 5 0 5;color:#ffffff;}"
                       "QListWidget::item:!selected{ background-color:rgb(%2); }"
                       "QListWidget::item:selected{ background-color:rgb(%3); }"
                       "QListWidget::item:hover{ background-color:rgb(%4); }")
            .arg(rgb(theme->labelBgColor()), rgb(theme->labelBgColor()), rgb(theme->selectedColor()),
                 rgb(theme->titleColor())));
    m_drawWidget = new CustomSplitDrawWidget(this);

    m_mainLayout = new QVBoxLayout(this);
    // Leaves the border free in which paintEvent() draws the shadow: 5 pixels at the left, 3 at
    // the top and 7 at the bottom.
    m_mainLayout->setContentsMargins(5, 3, 4, 7);
    // Created without a parent; the addLayout() calls below hand the inner layouts to the main
    // one.
    m_topLayout = new QHBoxLayout;
    m_topLayout->setContentsMargins(0, 10, 0, 5);
    m_topLayout->addSpacing(20);
    m_topLayout->addWidget(m_rowLabel);
    m_topLayout->addWidget(m_rowSpin);
    m_topLayout->addWidget(m_colLabel);
    m_topLayout->addWidget(m_colSpin);
    m_topLayout->addStretch();
    m_topLayout->addWidget(m_joinButton);
    m_topLayout->addWidget(m_resetButton);
    m_topLayout->addSpacing(40);
    m_middleLayout = new QHBoxLayout;
    m_middleLayout->setContentsMargins(0, 0, 0, 0);
    m_middleLayout->addSpacing(20);
    m_middleLayout->addWidget(m_templetList);
    m_middleLayout->addWidget(m_drawWidget);
    m_middleLayout->addSpacing(40);
    m_bottomLayout = new QHBoxLayout;
    m_bottomLayout->setContentsMargins(40, 0, 40, 0);
    m_bottomLayout->addStretch();
    m_bottomLayout->addWidget(m_saveButton);
    m_bottomLayout->addWidget(m_applyButton);
    m_mainLayout->addWidget(m_title);
    m_mainLayout->addLayout(m_topLayout);
    m_mainLayout->addLayout(m_middleLayout);
    m_mainLayout->addLayout(m_bottomLayout);
    m_mainLayout->addSpacing(20);

    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(m_joinButton, &QPushButton::clicked, this, &CustomSplitWidget::onSlotJoinSplitFunc);
    connect(m_resetButton, &QPushButton::clicked, this, &CustomSplitWidget::onSlotResetSplitFunc);
    connect(m_saveButton, &QPushButton::clicked, this, &CustomSplitWidget::onSlotSaveSplitFunc);
    connect(m_applyButton, &QPushButton::clicked, this, &CustomSplitWidget::onSlotApplySplitFunc);
    connect(m_templetList, &QListWidget::clicked, this, &CustomSplitWidget::onSlotSelectTempletFunc);
    // valueChanged is overloaded in Qt 5, so the int version has to be picked by name. Both boxes
    // share one slot.
    connect(m_rowSpin, QOverload<int>::of(&QSpinBox::valueChanged), this, &CustomSplitWidget::onSlotChangeSplitNumFunc);
    connect(m_colSpin, QOverload<int>::of(&QSpinBox::valueChanged), this, &CustomSplitWidget::onSlotChangeSplitNumFunc);
    // Carries the result of a join back into the list item of the current row.
    connect(m_drawWidget, &CustomSplitDrawWidget::signalCustomSplit, this, &CustomSplitWidget::onSlotChangedSplitInfoFunc);
}

void CustomSplitWidget::setCurrentTemplet(int row)
{
    m_currentRow = row;
    // Builds the rows anew from the stored splits, so edits that were not saved are dropped here.
    loadTemplets();
    m_templetList->setCurrentRow(row);
    // setCurrentRow() does not emit clicked(), so it is emitted by hand to load the row into the
    // editor just as a mouse click would.
    emit m_templetList->clicked(m_templetList->currentIndex());
}

WndSplit CustomSplitWidget::templet(int row) const
{
    // A row that does not exist yields a default WndSplit instead of a null access.
    const QListWidgetItem* item = m_templetList->item(row);
    return item ? item->data(Qt::UserRole).value<WndSplit>() : WndSplit();
}

WndSplit CustomSplitWidget::createDefaultSplit(int n) const
{
    return liveview::standardSplit(m_page, n);
}

WndSplit CustomSplitWidget::storedOrStandard(int n) const
{
    SqlWndSplitDatabase* db = SqlWndSplitDatabase::instance();
    WndSplit filter;
    filter.page = m_page;
    filter.pid = n;
    WndSplit* found = nullptr;
    int count = 0;
    WndSplit out;
    bool stored = false;
    if (db->queryWndSplits(filter, &found, &count) > 0) {
        // Copied out before the array is handed back to the database object just below; nothing
        // may point into it afterwards.
        out = found[0];
        stored = true;
    }
    db->freeWndSplits(found, count);
    if (!stored)
        return createDefaultSplit(n);
    // A damaged template (a lost cell, overlapping windows) would be edited and stored again
    // as it is; the grid would refuse it anyway, so the editor starts from the standard one.
    QString reason;
    if (!liveview::isValidSplit(out, &reason)) {
        qWarning() << "The stored split of page" << m_page << "for" << n << "windows is not usable:" << reason;
        return createDefaultSplit(n);
    }
    return out;
}

void CustomSplitWidget::loadTemplets()
{
    m_templets.clear();
    // The order of the counts fixes the row numbers: row 2 is the 6-window template.
    // onSlotResetSplitFunc() relies on this to get from a row back to its count.
    for (int n : liveview::standardWindowCounts())
        m_templets.append(storedOrStandard(n));
    // takeItem() removes the item from the list and passes its ownership to the caller, hence the
    // delete.
    while (m_templetList->count() > 0)
        delete m_templetList->takeItem(0);
    m_templetList->clear();
    for (const WndSplit& s : m_templets)
        addTempletItem(s);
}

void CustomSplitWidget::addTempletItem(const WndSplit& split)
{
    // Shows the actual number of windows, which can differ from the template's standard count: the
    // 8-window template reads 7 once two of its windows are joined.
    auto* item = new QListWidgetItem(QString::number(split.count));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    item->setIcon(thumbnailIcon(createSplitPixmap(split)));
    // The item keeps the complete split, so loading, saving and applying all read it from here and
    // not from m_templets.
    item->setData(Qt::UserRole, QVariant::fromValue(split));
    item->setSizeHint(QSize(m_templetList->width() - 5, 30));
    m_templetList->addItem(item);
}

QPixmap CustomSplitWidget::createSplitPixmap(const WndSplit& split)
{
    QPixmap pixmap(24, 20);
    pixmap.fill(Theme::instance()->labelBgColor());
    // Avoids a division by zero below; such a split gets a plain thumbnail.
    if (split.row < 1 || split.col < 1)
        return pixmap;
    // Pixels per cell. With 4 columns and 4 rows a cell is 6 x 5, so a window of 3 x 3 cells is
    // drawn 18 x 15.
    const double cw = 24.0 / split.col;
    const double ch = 20.0 / split.row;
    QPainter p(&pixmap);
    p.setPen(Qt::yellow);
    p.setBrush(Qt::NoBrush);
    for (const liveview::SplitWindowArea& a : liveview::splitWindowAreas(split)) {
        const QRectF r(a.cells.x() * cw, a.cells.y() * ch, a.cells.width() * cw, a.cells.height() * ch);
        p.drawRect(r);
    }
    return pixmap;
}

void CustomSplitWidget::onSlotSelectTempletFunc(QModelIndex index)
{
    if (index.row() < 0 || index.column() < 0) {
        qDebug() << "CustomSplitWidget: the template selection is invalid";
        return;
    }
    // Remembered because edits, Reset and Apply work on this row later without being given an
    // index.
    m_currentRow = index.row();
    QListWidgetItem* item = m_templetList->item(m_currentRow);
    if (!item)
        return;
    const WndSplit split = item->data(Qt::UserRole).value<WndSplit>();
    // With signals on, setValue() would run onSlotChangeSplitNumFunc(), which replaces the cells
    // by a plain grid and overwrites the template being loaded.
    m_rowSpin->blockSignals(true);
    m_colSpin->blockSignals(true);
    m_rowSpin->setValue(split.row);
    m_colSpin->setValue(split.col);
    m_drawWidget->onSlotUpdateSplitData(split);
    m_rowSpin->blockSignals(false);
    m_colSpin->blockSignals(false);
}

void CustomSplitWidget::onSlotChangeSplitNumFunc(int value)
{
    // The slot serves both boxes and reads them both below, so the single value is not needed.
    // sender() is null in a direct call, so only a signal from a spin box gets past the next test.
    Q_UNUSED(value)
    if (!qobject_cast<QSpinBox*>(sender()))
        return;
    // A new size starts from single cells, so all joins in the current template are lost.
    m_drawWidget->onSlotSplitNumberWindow(m_page, m_rowSpin->value(), m_colSpin->value());
    // onSlotSplitNumberWindow() emits no signal, unlike a join, so the new grid is fetched and
    // stored in the item here.
    WndSplit split;
    m_drawWidget->getSplitData(split);
    onSlotChangedSplitInfoFunc(split);
}

void CustomSplitWidget::onSlotChangedSplitInfoFunc(WndSplit split)
{
    if (m_currentRow < 0)
        return;
    QListWidgetItem* item = m_templetList->item(m_currentRow);
    if (!item)
        return;
    // Page and standard count come from the item, since the draw widget's getSplitData() does not
    // fill them in. Joining two windows of the 8-window template thus gives pid 8 with count 7.
    const WndSplit stored = item->data(Qt::UserRole).value<WndSplit>();
    WndSplit t;
    t.id = split.id;
    t.page = stored.page;
    t.pid = stored.pid;
    t.row = split.row;
    t.col = split.col;
    t.count = split.count;
    t.details = split.details;
    // The cells belong to the template's owner and standard count whatever grid made them.
    for (WndSplitDetail& d : t.details) {
        d.page = t.page;
        d.pid = t.pid;
    }
    // Picture, number and stored split are replaced together so that the row shows what would be
    // saved.
    item->setIcon(thumbnailIcon(createSplitPixmap(t)));
    item->setText(QString::number(t.count));
    item->setData(Qt::UserRole, QVariant::fromValue(t));
}

void CustomSplitWidget::onSlotRowColClickedFunc()
{
    WndSplit split;
    m_drawWidget->getSplitData(split);
    onSlotChangedSplitInfoFunc(split);
}

void CustomSplitWidget::onSlotJoinSplitFunc()
{
    // The result comes back through signalCustomSplit; that connection is direct within one
    // thread, so the item is up to date when this call returns.
    m_drawWidget->joinSelectedCells();
}

void CustomSplitWidget::onSlotResetSplitFunc()
{
    if (m_currentRow < 0)
        return;
    const QList<int>& counts = liveview::standardWindowCounts();
    // The row number is the position in the list of counts; a row beyond it falls back to the
    // first count, 1.
    const WndSplit standard = createDefaultSplit(counts.value(m_currentRow, counts.first()));
    // Signals are left on here, so a changed value first puts a plain grid into the editor and the
    // item. The two calls after the spin boxes replace it with the standard split and must stay
    // behind them.
    m_rowSpin->setValue(standard.row);
    m_colSpin->setValue(standard.col);
    m_drawWidget->onSlotUpdateSplitData(standard);
    onSlotChangedSplitInfoFunc(standard);
}

bool CustomSplitWidget::onSlotSaveSplitFunc()
{
    // Brings the current row's item up to date with the editor before all the items are read.
    WndSplit edited;
    m_drawWidget->getSplitData(edited);
    onSlotChangedSplitInfoFunc(edited);
    CCommon::GetInstance()->LoadPlanViews();
    CCommon::GetInstance()->LoadChannelBinds();
    QList<WndSplit> splits;
    // Every template is checked before anything is written, so a single bad one keeps the whole
    // page from being stored.
    for (int i = 0; i < m_templetList->count(); ++i) {
        const WndSplit s = m_templetList->item(i)->data(Qt::UserRole).value<WndSplit>();
        QString reason;
        if (!liveview::isValidSplit(s, &reason)) {
            qWarning() << "CustomSplitWidget: template" << s.pid << "refused:" << reason;
            // Names the template by its standard count, which need not be the number its row
            // shows.
            notify(tr("The %1-window template cannot be laid out; nothing was saved.").arg(s.pid));
            return false;
        }
        splits.append(s);
    }
    SqlWndSplitDatabase* db = SqlWndSplitDatabase::instance();
    // All rows are passed at once because the call replaces the page's set as a whole, not just
    // the edited template.
    const bool ok = db->replacePageSplits(m_page, splits);
    // Released before the result is examined, so success and failure both pass through here.
    SqlWndSplitDatabase::release();
    if (!ok) {
        notify(tr("The custom splits could not be saved; the stored ones are kept."));
        return false;
    }
    return true;
}

void CustomSplitWidget::onSlotApplySplitFunc()
{
    if (m_currentRow < 0)
        return;
    // An unsaved template is not applied: the grid would show what a restart loses.
    if (!onSlotSaveSplitFunc())
        return;
    // Read after the save, which has just written the editor's state into this item.
    QListWidgetItem* item = m_templetList->item(m_currentRow);
    if (!item)
        return;
    // The split goes out by value and before the dialog closes, so a directly connected receiver
    // has already handled it by then.
    emit signalApplyWndSplit(item->data(Qt::UserRole).value<WndSplit>());
    close();
}

void CustomSplitWidget::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    for (int i = 0; i < m_templetList->count(); ++i)
        m_templetList->item(i)->setSizeHint(QSize(m_templetList->width() - 5, 30));
    // The close button is in no layout, so each resize places it 9 pixels from the right edge: 16
    // pixels wide in a dialog of 580, it would sit at x = 555. Raising it keeps it above the title
    // label.
    m_closeButton->move(width() - m_closeButton->width() - 9, 7);
    m_closeButton->raise();
}

void CustomSplitWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter p(this);
    const int w = width();
    const int h = height();
    // Opaque ground under the shadow's soft pixels (see the constructor).
    p.fillRect(rect(), Theme::instance()->backColor());
    // Cuts the 210 x 143 shadow picture into eight border pieces: the corners keep their size and
    // the edges stretch. At 580 x 420 the top edge is 570 wide and the sides are 410 high, and 3 +
    // 410 + 7 gives the full height. The middle is left out because the content colour fills it
    // below.
    struct Piece { QRect source; QRect target; };
    const Piece pieces[] = {
        {{0, 0, 5, 3}, {0, 0, 5, 3}},
        {{5, 0, 200, 3}, {5, 0, w - 10, 3}},
        {{205, 0, 5, 3}, {w - 5, 0, 5, 3}},
        {{0, 3, 5, 133}, {0, 3, 5, h - 10}},
        {{205, 3, 5, 133}, {w - 5, 3, 5, h - 10}},
        {{0, 136, 5, 7}, {0, h - 7, 5, 7}},
        {{5, 136, 200, 7}, {5, h - 7, w - 10, 7}},
        {{205, 136, 5, 7}, {w - 5, h - 7, 5, 7}},
    };
    for (const Piece& piece : pieces)
        p.drawPixmap(piece.target, m_shadow, piece.source);
    const QColor content = Theme::instance()->contentColor();
    p.setPen(content);
    p.setBrush(content);
    // The two areas overlap, the first reaching to about h - 47 and the second starting at h - 52,
    // so no gap shows between them. Pen and brush share one colour, so no outline appears.
    p.drawRect(QRect(5, 3, w - 10, h - 50));
    p.drawRect(QRect(5, h - 52, w - 10, 45));
}
