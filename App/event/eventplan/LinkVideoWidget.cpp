/*
 * Fills the link table from an event item and lets the operator add channels through a modal
 * picker, delete checked rows and filter by text. The rows live in the table alone; this widget
 * keeps no copy and takes count and empty hint from the table's row count. The table's recount
 * signal leads back to SlotSetNumber, which refreshes both. After an add, the table's whole map
 * goes to the transfer station; deleting is left to the table.
 */
#include "LinkVideoWidget.h"

#include "EventPlanDataTransferStation.h"
#include "LinkVideoTable.h"
#include "SelectLinkChannelWidget.h"
#include "Theme.h"
#include "common/EventPrompt.h"
#include "dialogs/ZMessageBox.h"
#include "picturebuttons/ZPressButton.h"
#include "smallinput/SearchButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// One runner shared by all instances, built on first use. It stays empty until a hook fills it,
// and SlotAddLink then falls back to exec().
LinkVideoWidget::PickerRunner& pickerRunner()
{
    static LinkVideoWidget::PickerRunner runner;
    return runner;
}
}  // namespace

#ifdef ORVANE_TEST_HOOKS
// Takes effect at the next SlotAddLink, in existing widgets too. An empty function brings back the
// real modal dialog.
void LinkVideoWidget::setPickerRunner(PickerRunner runner)
{
    pickerRunner() = std::move(runner);
}
#endif

LinkVideoWidget::LinkVideoWidget(QWidget* parent)
    : QWidget(parent)
{
    setStyleSheet(QStringLiteral("QLabel{color:#ffffff;}"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    m_add = new ZPressButton(tr("Add Link"), this);
    m_delete = new ZPressButton(tr("Delete Link"), this);
    for (ZPressButton* b : {m_add, m_delete}) {
        b->setFixedSize(120, 24);
        b->setFont(font);
        b->setButtonColors(Theme::instance()->selectedColor(), Theme::instance()->selectedColor(), Qt::white);
    }
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("search_edit"));
    m_search->setFixedSize(240, 24);
    m_search->setFont(font);
    m_search->setPlaceholderText(tr("Search"));
    m_search->setStyleSheet(QStringLiteral(
        "QLineEdit#search_edit{color:#ffffff;background-color:transparent;border-radius:2px;border-style:solid;"
        "border-width:1px;border-color:#8F8F8F;}"));
    m_searchButton = new SearchButton(m_search);
    m_count = new QLabel(tr("Number: ") + QStringLiteral("0"), this);
    m_count->setFont(font);
    auto* top = new QHBoxLayout();
    top->setSpacing(10);
    top->addWidget(m_add);
    top->addWidget(m_delete);
    top->addStretch();
    top->addWidget(m_search);
    top->addWidget(m_count);
    m_table = new LinkVideoTable(this);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(m_table);

    // Both hint labels stay out of the layouts so that they can lie over the table; resizeEvent
    // has to place them by hand.
    m_hintPicture = new QLabel(this);
    m_hintPicture->setFixedSize(140, 160);
    m_hintPicture->setPixmap(QPixmap(QStringLiteral(":/eventplanNew/nodata")));
    m_hintText = new QLabel(tr("Please add a link channel first"), this);
    QFont hintFont(QStringLiteral("微软雅黑"));
    hintFont.setPixelSize(14);
    m_hintText->setFont(hintFont);
    m_hintText->setFixedWidth(205);
    m_hintText->setAlignment(Qt::AlignCenter);
    m_hintPicture->hide();
    m_hintText->hide();

    connect(m_add, &QPushButton::clicked, this, &LinkVideoWidget::SlotAddLink);
    connect(m_delete, &QPushButton::clicked, this, &LinkVideoWidget::SlotDelLink);
    connect(m_table, &LinkVideoTable::signalRecountNumber, this, &LinkVideoWidget::SlotSetNumber);
    connect(m_searchButton, &SearchButton::searchButtonClicked, this, &LinkVideoWidget::searchSlot);
}

// isHidden() reports the explicit hide state, so the answer holds while the tab itself is not on
// screen; isVisible() would be false then.
bool LinkVideoWidget::emptyHintShown() const
{
    return !m_hintText->isHidden();
}

// The labels share their parent with the table, so they are raised to keep it from covering them.
void LinkVideoWidget::showEmptyHint(bool show)
{
    m_hintPicture->setVisible(show);
    m_hintText->setVisible(show);
    if (show) {
        m_hintPicture->raise();
        m_hintText->raise();
    }
}

// A null item empties the tab. Otherwise the old rows go first, so that links of two items never
// mix, and the explicit recount sets the hint even when the item has no links.
void LinkVideoWidget::loadItem(const EventPlanItemPtr& item)
{
    if (!item) {
        resetItem();
        return;
    }
    m_table->clearRows();
    for (const ChannelRecord& link : item->linkVideos) {
        m_table->addLinkRow(link);
    }
    SlotSetNumber();
}

void LinkVideoWidget::resetItem()
{
    m_table->clearRows();
    m_count->setText(tr("Number: ") + QStringLiteral("0"));
    showEmptyHint(true);
}

// Channels already in the table are hidden in the picker, so the same key cannot be offered twice.
// Any result other than 1 leaves table and store as they were.
void LinkVideoWidget::SlotAddLink()
{
    const QMap<int, ChannelRecord> current = m_table->linkMap();
    auto* picker = new SelectLinkChannelWidget();
    for (int key : current.keys()) {
        picker->hideLinkedChannel(key);
    }
    const int result = pickerRunner() ? pickerRunner()(picker) : picker->exec();
    if (result == 1) {
        const QMap<int, ChannelRecord> chosen = picker->selectedChannels();
        for (const ChannelRecord& record : chosen) {
            m_table->addLinkRow(record);
        }
        // The replace code goes with the complete map, read back after the new rows are in, so
        // earlier links are handed over again along with the chosen ones.
        EventPlanDataTransferStation::getInstance()->setItemLinks(m_table->linkMap(),
                                                                  EventPlanDataTransferStation::FieldLinksReplace);
    }
    // The picker has no parent, so it is deleted here on both outcomes, and not before its
    // selection has been read.
    delete picker;
}

void LinkVideoWidget::SlotDelLink()
{
    m_table->deleteCheckedRows();
}

// rowCount() includes rows hidden by a search, so the hint stands for a table without rows, not
// for a search without hits.
void LinkVideoWidget::SlotSetNumber()
{
    m_count->setText(tr("Number: ") + QString::number(m_table->rowCount()));
    showEmptyHint(m_table->rowCount() == 0);
}

// True starts a search, false ends it. Blank text is refused, with the button set back before the
// prompt opens. The trimmed text serves just this test; filterRows gets the text as typed, and the
// label then shows the number of hits.
void LinkVideoWidget::searchSlot(bool searching)
{
    if (searching) {
        if (m_search->text().trimmed().isEmpty()) {
            m_searchButton->setSearchState(false);
            EventPrompt::ask(tr("The key can't be NULL!"), ZMessageBox::Ok);
            return;
        }
        const int shown = m_table->filterRows(m_search->text());
        m_searchButton->showReturnIcon();
        m_count->setText(tr("Number: ") + QString::number(shown));
        return;
    }
    // Ending a search shows all rows again, so the label returns to the full row count.
    m_search->clear();
    m_searchButton->showSearchIcon();
    for (int row = 0; row < m_table->rowCount(); ++row) {
        m_table->setRowHidden(row, false);
    }
    m_count->setText(tr("Number: ") + QString::number(m_table->rowCount()));
}

void LinkVideoWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::instance()->contentColor());
}

// The picture is 160 high and centred, so it ends 80 below the middle; the text is centred 90
// below the middle, 10 under that edge.
void LinkVideoWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_hintPicture->move((width() - m_hintPicture->width()) / 2, (height() - m_hintPicture->height()) / 2);
    m_hintText->move((width() - m_hintText->width()) / 2, (height() - m_hintText->height()) / 2 + 90);
}
