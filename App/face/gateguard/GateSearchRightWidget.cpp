#include "GateSearchRightWidget.h"

#include "CDevManager.h"
#include "CGateGuardManager.h"
#include "GatePrompt.h"
#include "QueryTable.h"
#include "buttons/LayoutPushButton.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kLastPage = 65535;
constexpr int kDeviceDeleted = 2;
}  // namespace

GateSearchRightWidget::GateSearchRightWidget(QWidget* parent)
    : QWidget(parent)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(12);
    setFont(font);
    m_table = new QueryTable(this);

    m_pageEdit = new QLineEdit(QStringLiteral("1"), this);
    m_pageEdit->setFixedWidth(50);
    m_pageEdit->setAlignment(Qt::AlignCenter);
    m_pageEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[1-9][0-9]{0,2}$")),
                                                             m_pageEdit));
    m_pageSizeEdit = new QLineEdit(QStringLiteral("16"), this);
    m_pageSizeEdit->setFixedWidth(50);
    m_pageSizeEdit->setAlignment(Qt::AlignCenter);
    m_pageSizeEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^([1-9][0-9]{0,1}|[1-2][0-9]{2}|300)$")), m_pageSizeEdit));
    m_pageEdit->installEventFilter(this);
    m_pageSizeEdit->installEventFilter(this);

    const char* icons[4] = {":/common/first-page", ":/common/prev-page", ":/common/next-page", ":/common/last-page"};
    const QString tips[4] = {tr("First Page"), tr("Prev Page"), tr("Next Page"), tr("Last Page")};
    for (int i = 0; i < 4; ++i) {
        m_buttons[i] = new LayoutPushButton(this);
        m_buttons[i]->setPixName(QStringLiteral(":/common/pageto"), QString::fromLatin1(icons[i]));
        m_buttons[i]->setIconMode(true);
        m_buttons[i]->setFixedSize(24, 24);
        m_buttons[i]->setToolTip(tips[i]);
        connect(m_buttons[i], &QPushButton::clicked, this, &GateSearchRightWidget::onClickedChangePage);
    }
    m_status = new QLabel(tr("No Records"), this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(m_buttons[0]);
    bar->addWidget(m_buttons[1]);
    bar->addWidget(m_pageEdit);
    bar->addWidget(m_buttons[2]);
    bar->addWidget(m_buttons[3]);
    bar->addSpacing(10);
    bar->addWidget(new QLabel(tr("Per Page"), this));
    bar->addWidget(m_pageSizeEdit);
    bar->addWidget(new QLabel(tr("Items"), this));
    bar->addSpacing(10);
    bar->addWidget(m_status);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    layout->addLayout(bar);

    connect(CDevManager::GetInstance(), &CDevManager::signalDeviceChange, this,
            &GateSearchRightWidget::slotDeviceChange);
}

GateSearchRightWidget::~GateSearchRightWidget() = default;

void GateSearchRightWidget::slotSetAlarmInfo(int deviceId, const Mrl_RecordQuery* condition, QDateTime start,
                                             QDateTime end)
{
    slotResetWidget();
    m_nDevId = deviceId;
    if (!m_pRecordBuf)
        m_pRecordBuf = std::make_unique<Mrl_RecordInfo[]>(kRecordRoom);
    Mrl_RecordPage page{};
    int count = 0;
    CGateGuardManager* manager = CGateGuardManager::instance();
    if (!manager || !manager->queryRecords(deviceId, condition, &page, m_pRecordBuf.get(), kRecordRoom, &count)) {
        gateguard::tell(tr("Search Failed!"));
        return;
    }
    if (count <= 0) {
        gateguard::tell(tr("No Records!"));
        return;
    }
    // A full buffer may have cut the answer: the status line says so.
    m_bFull = count >= kRecordRoom || page.total > count;
    // Whole seconds compared as numbers: a local date-time per record would cost more than
    // the query itself at 5,000 records.
    const qint64 first = start.toSecsSinceEpoch();
    const qint64 last = end.toSecsSinceEpoch();
    for (int i = 0; i < count; ++i) {
        Mrl_RecordInfo* record = &m_pRecordBuf[i];
        const qint64 seconds = record->time / 1000;
        if (first <= seconds && seconds <= last)
            m_listRecords.append(record);
    }
    if (m_listRecords.isEmpty()) {
        gateguard::tell(tr("No Records!"));
        return;
    }
    showPage(m_nCurPage, true);
}

QString GateSearchRightWidget::statusText(int page, int pages, int total) const
{
    QString text = tr("page %1 of %2, total %3").arg(page).arg(pages).arg(total);
    if (m_bFull)
        text += tr(" (the first %1 records of the terminal only)").arg(kRecordRoom);
    return text;
}

void GateSearchRightWidget::showPage(int page, bool force)
{
    if (m_pageSizeEdit->text().toInt() == 0)
        m_pageSizeEdit->setText(QString::number(m_nPageSize));
    m_nPageSize = m_pageSizeEdit->text().toInt();
    const int total = m_listRecords.size();
    if (total == 0) {
        m_pageEdit->setText(QStringLiteral("1"));
        return;
    }
    const int pages = total / m_nPageSize + (total % m_nPageSize ? 1 : 0);
    page = std::max(1, std::min(page, pages));
    m_pageEdit->setText(QString::number(page));
    if (page == m_nCurPage && !force)
        return;
    m_table->clearRows();
    m_nCurPage = page;
    m_status->setText(statusText(page, pages, total));
    const int last = std::min(page * m_nPageSize, total);
    for (int i = (page - 1) * m_nPageSize; i < last; ++i)
        m_table->addRecord(m_nDevId, i, m_listRecords[i]);
}

void GateSearchRightWidget::onClickedChangePage()
{
    QObject* from = sender();
    if (from == m_buttons[0])
        showPage(1, false);
    else if (from == m_buttons[1])
        showPage(m_nCurPage - 1, false);
    else if (from == m_buttons[2])
        showPage(m_nCurPage + 1, false);
    else if (from == m_buttons[3])
        showPage(kLastPage, false);
}

bool GateSearchRightWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_pageEdit || watched == m_pageSizeEdit)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_pageEdit) {
                const int page = m_pageEdit->text().toInt();
                if (page <= 0)
                    gateguard::tell(tr("Invalid page number!"));
                else
                    showPage(page, false);
            } else {
                if (m_pageSizeEdit->text().toInt() <= 0)
                    gateguard::tell(tr("Invalid number!"));
                else
                    showPage(m_nCurPage, true);
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void GateSearchRightWidget::slotResetWidget()
{
    m_nDevId = 0;
    m_bFull = false;
    m_table->clearRows();
    m_listRecords.clear();
    m_nCurPage = 1;
    m_pageEdit->setText(QStringLiteral("1"));
    m_status->setText(tr("No Records"));
}

void GateSearchRightWidget::slotDeviceChange(int deviceId, int mode)
{
    if (mode == kDeviceDeleted && deviceId == m_nDevId && m_nDevId > 0)
        slotResetWidget();
}
