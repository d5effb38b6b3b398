#include "DownloadFinishedWidget.h"

#include "CDevManager.h"
#include "DownloadTasks.h"
#include "FileReveal.h"
#include "LocalMediaFile.h"
#include "MainWindowAccess.h"
#include "PlaybackNotice.h"
#include "SqlLogDatabase.h"
#include "Theme.h"
#include "VideoDisplayWidget.h"
#include "hostservices/DarkScrollBar.h"
#include "picturebuttons/PushButton.h"
#include "picturebuttons/ZPressButton.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
PushButton* lineButton(QWidget* parent, const QString& picture, const QString& tip)
{
    auto* b = new PushButton(parent);
    b->setPicName(picture);
    b->setToolTip(tip);
    b->setCheckable(true);
    b->setChecked(false);
    b->setStyleSheet(QStringLiteral("QToolTip{ color:white; }"));
    b->setMaskEnabled(false);
    return b;
}

QLabel* whiteLabel(const QString& text)
{
    auto* l = new QLabel(text);
    l->setStyleSheet(QStringLiteral("color:white"));
    return l;
}
} // namespace

FinishedOperatorWidget::FinishedOperatorWidget(const DownloadRecord* record, QWidget* parent) : QWidget(parent)
{
    if (record)
        m_record = *record;
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(5);
    m_playButton = lineButton(this, QStringLiteral(":/download/start"), tr("Play"));
    m_openDirButton = lineButton(this, QStringLiteral(":/download/save"), tr("Open"));
    m_deleteButton = lineButton(this, QStringLiteral(":/download/delete"), tr("Cancel"));
    m_layout->addWidget(m_playButton);
    m_layout->addWidget(m_openDirButton);
    m_layout->addWidget(m_deleteButton);
    connect(m_playButton, &QPushButton::clicked, this, &FinishedOperatorWidget::onClickedPlayButton, Qt::QueuedConnection);
    connect(m_deleteButton, &QPushButton::clicked, this, &FinishedOperatorWidget::onClickedClearButton,
            Qt::QueuedConnection);
    connect(m_openDirButton, &QPushButton::clicked, this, &FinishedOperatorWidget::onClickedOpenDirButton,
            Qt::QueuedConnection);
}

DownloadFinishedWidget::DownloadFinishedWidget(QWidget* parent) : QWidget(parent)
{
    m_mainLayout = new QVBoxLayout(this);
    m_headerLayout = new QHBoxLayout;
    m_headerLayout->setContentsMargins(10, 0, 10, 0);
    m_iconLabel = new QLabel(this);
    m_iconLabel->setPixmap(QPixmap(QStringLiteral(":/download/ok")));
    m_titleLabel = new QLabel(tr("Complete Downloaded"), this);
    m_titleLabel->setStyleSheet(QStringLiteral("color:white"));
    m_cleanAllButton = new ZPressButton(tr("Clean All"), this);
    m_cleanAllButton->setFixedSize(120, 24);
    const QColor selected = Theme::instance()->selectedColor();
    m_cleanAllButton->setButtonColors(selected, selected, Qt::white);
    m_headerLayout->addWidget(m_iconLabel);
    m_headerLayout->addWidget(m_titleLabel);
    m_headerLayout->addStretch();
    m_headerLayout->addWidget(m_cleanAllButton);

    m_table = new QTableWidget(0, 5, this);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_table->verticalScrollBar()->setStyleSheet(darkVerticalScrollBarSheet());
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(false);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setAlternatingRowColors(false);
    m_table->verticalHeader()->setDefaultSectionSize(50);
    setStyleSheet(QStringLiteral("QProgressBar{ color:solid #343434;border:1px solid b5b5b5;border-radius:1px;"
                                 "background:transparent;padding:0px;text-align:center; }"
                                 "QProgressBar::chunk{ background:#60b90d;border:0px solid b5b5b5; }"));
    const QColor title = Theme::instance()->titleColor();
    m_table->setStyleSheet(
        QStringLiteral("QHeaderView { min-height:33px;background:#f2f5fc; }QHeaderView::section{ border:none;"
                       "background:#f2f5fc;color:#333333; }QHeaderView::section:first{ border-left:none; }"
                       "QHeaderView::section:last{ border-right:none; }QTableView{border:none;background:transparent;}"
                       "QTableView::Item{height: 80px;alternate-background-color:#eeeff1;"
                       "selection-background-color:#ecf5fb;selection-color:#ffffff; }"
                       "QTableView::item:selected{background-color: rgb(%1,%2,%3);color:#ffffff;}")
            .arg(title.red())
            .arg(title.green())
            .arg(title.blue()));
    m_mainLayout->addLayout(m_headerLayout);
    m_mainLayout->addWidget(m_table);

    m_playDialog = new VideoDisplayWidget(nullptr);
    m_playDialog->resize(640, 480);
    m_playDialog->hide();

    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { buildVisibleRows(); });
    connect(m_table->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { buildVisibleRows(); });
    connect(m_cleanAllButton, &QPushButton::clicked, this, &DownloadFinishedWidget::OnSlotDeleteMessage);
    connect(this, &DownloadFinishedWidget::onSignalSureToDelete, this, &DownloadFinishedWidget::onSlotClearAllDownloaded);
    connect(this, &DownloadFinishedWidget::onSignalFinishedTask, this, &DownloadFinishedWidget::onSlotUpdateDownloadedNum);
}

DownloadFinishedWidget::~DownloadFinishedWidget()
{
    clearRows();
    delete m_playDialog;
}

QString DownloadFinishedWidget::fileOf(const DownloadRecord& record)
{
    const QString name = QString::fromLocal8Bit(record.name);
    // A row's name comes from a database file: only one clean file name is taken.
    if (name.isEmpty() || mediafile::cleanComponent(name) != name || name.contains(QLatin1Char('/')))
        return QString();
    return downloadtasks::downloadFolder() + QLatin1Char('/') + name + QStringLiteral(".dav");
}

int DownloadFinishedWidget::rowCount() const { return m_table->rowCount(); }

void DownloadFinishedWidget::ensureRow(int row) const
{
    if (row >= 0 && row < m_table->rowCount() && row < m_records.size() && !m_table->cellWidget(row, 4))
        const_cast<DownloadFinishedWidget*>(this)->fillFinishedRow(row, m_records.at(row));
}

void DownloadFinishedWidget::buildVisibleRows()
{
    const int rows = m_table->rowCount();
    if (rows == 0)
        return;
    int first = m_table->rowAt(0);
    int last = m_table->rowAt(qMax(0, m_table->viewport()->height() - 1));
    if (first < 0)
        first = 0;
    if (last < 0)
        last = qMin(rows - 1, first + qMax(1, m_table->viewport()->height() / 50) + 1);
    for (int r = first; r <= qMin(last + 1, rows - 1); ++r)
        ensureRow(r);
}

QString DownloadFinishedWidget::titleText() const { return m_titleLabel->text(); }

FinishedOperatorWidget* DownloadFinishedWidget::rowButtons(int row) const
{
    ensureRow(row);
    return qobject_cast<FinishedOperatorWidget*>(m_table->cellWidget(row, 4));
}

QString DownloadFinishedWidget::cellText(int row, int column) const
{
    ensureRow(row);
    QWidget* w = m_table->cellWidget(row, column);
    if (!w)
        return QString();
    QStringList texts;
    for (QLabel* l : w->findChildren<QLabel*>()) {
        if (!l->text().isEmpty() && l->isVisibleTo(w))
            texts << l->text();
    }
    if (auto* l = qobject_cast<QLabel*>(w))
        texts.prepend(l->text());
    return texts.join(QLatin1Char('|'));
}

void DownloadFinishedWidget::clearRows()
{
    // All rows at once: removing them one by one moves every later row's widgets each time.
    m_table->setUpdatesEnabled(false);
    for (int r = 0; r < m_table->rowCount(); ++r) {
        for (int c = 0; c < 5; ++c) {
            if (QWidget* w = m_table->cellWidget(r, c))
                w->deleteLater();
        }
    }
    m_table->setRowCount(0);
    m_table->setUpdatesEnabled(true);
}

void DownloadFinishedWidget::reloadFinishedList()
{
    clearRows();
    m_records.clear();
    DownloadRecord filter;
    DownloadRecord* rows = nullptr;
    int count = 0;
    SqlLogDatabase::instance()->queryDownloads(filter, &rows, &count);
    // The rows are made first and filled after, with painting held until the end.
    m_table->setUpdatesEnabled(false);
    m_table->setRowCount(count);
    m_channelNames.clear();
    for (int i = 0; i < count; ++i)
        m_records.append(rows[i]);
    // Lines get their widgets when they come into view (a long history would otherwise
    // build tens of thousands of widgets at once).
    buildVisibleRows();
    m_table->setUpdatesEnabled(true);
    SqlLogDatabase::freeDownloads(rows, count);
    m_titleLabel->setText(tr("downloaded %1").arg(count));
}

void DownloadFinishedWidget::addFinishedRow(int row, const DownloadRecord& record)
{
    if (row < 0)
        return;
    m_table->insertRow(row);
    fillFinishedRow(row, record);
}

QString DownloadFinishedWidget::channelNameOf(int deviceId, int channel)
{
    const QPair<int, int> key(deviceId, channel);
    auto it = m_channelNames.constFind(key);
    if (it != m_channelNames.constEnd())
        return it.value();
    ChannelRecord record;
    QString name;
    if (CDevManager::GetInstance()->GetChannelInfo(deviceId, channel, 1, record))
        name = record.name;
    if (name.isEmpty())
        name = tr("channel not exists!");
    m_channelNames.insert(key, name);
    return name;
}

void DownloadFinishedWidget::fillFinishedRow(int row, const DownloadRecord& record)
{
    auto* flag = new QLabel;
    flag->setPixmap(QPixmap(QStringLiteral(":/download/videoflag")));
    flag->setAlignment(Qt::AlignCenter);
    m_table->setCellWidget(row, 0, flag);

    auto* nameCell = new QWidget;
    nameCell->setFixedHeight(52);
    auto* nameLayout = new QVBoxLayout(nameCell);
    QLabel* nameLabel = whiteLabel(channelNameOf(record.devid, record.chanid));
    const QString path = fileOf(record);
    const QFileInfo info(path);
    QLabel* sizeLabel = new QLabel(!path.isEmpty() && info.isReadable() ? downloadtasks::sizeText(info.size())
                                                                        : tr("Can not find this file"));
    sizeLabel->setStyleSheet(QStringLiteral("color:#c8c8c8"));
    nameLayout->addWidget(nameLabel, 0, Qt::AlignLeft);
    nameLayout->addWidget(sizeLabel, 0, Qt::AlignLeft);
    m_table->setCellWidget(row, 1, nameCell);

    QLabel* timeLabel = whiteLabel(QString::fromLocal8Bit(record.time));
    timeLabel->setAlignment(Qt::AlignCenter);
    m_table->setCellWidget(row, 2, timeLabel);

    auto* stateCell = new QWidget;
    auto* stateLayout = new QHBoxLayout(stateCell);
    auto* okLabel = new QLabel;
    okLabel->setPixmap(QPixmap(QStringLiteral(":/download/ok")));
    QLabel* stateLabel = whiteLabel(tr("Downloaded"));
    stateLabel->setAlignment(Qt::AlignCenter);
    if (record.pos != 100) {
        stateLabel->setText(tr("Break off"));
        okLabel->hide();
    }
    stateLayout->addStretch();
    stateLayout->addWidget(okLabel);
    stateLayout->addWidget(stateLabel);
    stateLayout->addStretch();
    m_table->setCellWidget(row, 3, stateCell);

    auto* buttons = new FinishedOperatorWidget(&record);
    connect(buttons, &FinishedOperatorWidget::onClickedPlayButton, this,
            &DownloadFinishedWidget::onSlotToolPlayButtonClicked, Qt::QueuedConnection);
    connect(buttons, &FinishedOperatorWidget::onClickedOpenDirButton, this,
            &DownloadFinishedWidget::onSlotToolOpenDirButtonClicked, Qt::QueuedConnection);
    connect(buttons, &FinishedOperatorWidget::onClickedClearButton, this,
            &DownloadFinishedWidget::onSlotToolClearButtonClicked, Qt::QueuedConnection);
    m_table->setCellWidget(row, 4, buttons);
}

int DownloadFinishedWidget::rowOfSender() const
{
    const QObject* from = sender();
    for (int r = 0; from && r < m_table->rowCount(); ++r) {
        if (m_table->cellWidget(r, 4) == from)
            return r;
    }
    return -1;
}

void DownloadFinishedWidget::onSlotToolPlayButtonClicked()
{
    auto* buttons = qobject_cast<FinishedOperatorWidget*>(sender());
    if (!buttons)
        return;
    const int row = rowOfSender();
    if (row >= 0)
        m_table->selectRow(row);
    const QString path = fileOf(buttons->record());
    if (path.isEmpty() || !QFileInfo(path).isReadable()) {
        playbacknotice::show(tr("File is not exists!"));
        return;
    }
    m_playDialog->setCurrentPage(VideoDisplayWidget::FileVideoPage);
    m_playDialog->setTitleText(QFileInfo(path).fileName());
    m_playDialog->playFile(path);
    if (QWidget* main = orvane::mainWindow()) {
        const QRect g = main->geometry();
        m_playDialog->move(g.x() + (g.width() - m_playDialog->width()) / 2,
                           g.y() + (g.height() - m_playDialog->height()) / 2);
    }
    m_playDialog->setVisible(!m_playDialog->isVisible());
}

void DownloadFinishedWidget::onSlotToolOpenDirButtonClicked()
{
    const int row = rowOfSender();
    if (row < 0)
        return;
    m_table->selectRow(row);
    if (row >= m_records.size())
        return;
    const QString path = fileOf(m_records.at(row));
    if (path.isEmpty() || !QFileInfo(path).isReadable()) {
        playbacknotice::show(tr("File is not exists!"));
        return;
    }
    filereveal::revealInFileManager(path);
}

void DownloadFinishedWidget::removeRecordAndFile(const DownloadRecord& record)
{
    DownloadRecord filter;
    filter.id = record.id;
    if (filter.id > 0)
        SqlLogDatabase::instance()->deleteDownloads(filter);
    const QString path = fileOf(record);
    if (!path.isEmpty())
        downloadtasks::removeOwnedMediaFile(path);
}

void DownloadFinishedWidget::onSlotToolClearButtonClicked()
{
    if (!sender())
        return;
    if (!playbacknotice::askYes(tr("Delete this record,really?")))
        return;
    const int row = rowOfSender();
    if (row < 0) {
        reloadFinishedList();
        return;
    }
    m_table->selectRow(row);
    if (row < m_records.size()) {
        removeRecordAndFile(m_records.at(row));
        m_records.removeAt(row);
    }
    reloadFinishedList();
}

void DownloadFinishedWidget::OnSlotDeleteMessage()
{
    if (playbacknotice::askYes(tr("Are you sure to delete?")))
        emit onSignalSureToDelete();
}

void DownloadFinishedWidget::onSlotClearAllDownloaded()
{
    clearRows();
    const QList<DownloadRecord> records = m_records;
    m_records.clear();
    for (const DownloadRecord& r : records)
        removeRecordAndFile(r);
    reloadFinishedList();
}

void DownloadFinishedWidget::onSlotUpdateDownloadedNum() { reloadFinishedList(); }

void DownloadFinishedWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const double w = m_table->width();
    m_table->setColumnWidth(0, static_cast<int>(w * 0.05));
    m_table->setColumnWidth(1, static_cast<int>(w * 0.3));
    m_table->setColumnWidth(2, static_cast<int>(w * 0.25));
    m_table->setColumnWidth(3, static_cast<int>(w * 0.2));
    m_table->setColumnWidth(4, static_cast<int>(w * 0.2));
    buildVisibleRows();
}
