#include "VideoKeepToWidget.h"

#include "DownloadTasks.h"
#include "FileReveal.h"
#include "MainWindowAccess.h"
#include "PlaybackNotice.h"
#include "SqlLogDatabase.h"
#include "VideoDisplayWidget.h"
#include "picturebuttons/PushButton.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
PushButton* keepButton(QWidget* parent, const QString& picture, const QString& tip)
{
    auto* b = new PushButton(parent);
    b->setCheckable(true);
    b->setChecked(false);
    b->setMaskEnabled(false);
    b->setPicName(picture);
    b->setToolTip(tip);
    return b;
}

// The keep table's texts are UTF-8, as the rest of the database.
QString text(const char* raw, int capacity) { return QString::fromUtf8(raw, static_cast<int>(qstrnlen(raw, capacity))); }
} // namespace

KeepOperatorWidget::KeepOperatorWidget(const KeepRecord& record, QWidget* parent) : QWidget(parent), m_record(record)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(5);
    m_playButton = keepButton(this, QStringLiteral(":/download/start"), tr("Play"));
    m_openButton = keepButton(this, QStringLiteral(":/download/save"), tr("Open"));
    m_clearButton = keepButton(this, QStringLiteral(":/download/clear"), tr("Cancel"));
    m_layout->addWidget(m_playButton);
    m_layout->addWidget(m_openButton);
    m_layout->addWidget(m_clearButton);
    connect(m_playButton, &QPushButton::clicked, this, &KeepOperatorWidget::onClickedPlayButton, Qt::QueuedConnection);
    connect(m_clearButton, &QPushButton::clicked, this, &KeepOperatorWidget::onClickedClearButton, Qt::QueuedConnection);
    connect(m_openButton, &QPushButton::clicked, this, &KeepOperatorWidget::onClickedOpenDirButton, Qt::QueuedConnection);
}

VideoKeepToWidget::VideoKeepToWidget(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NativeWindow);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(640, 480);
    setStyleSheet(QStringLiteral("QWidget{ background:transparent; }QProgressBar::chunk{ background:#60b90d; }"));
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setSpacing(15);
    m_mainLayout->setContentsMargins(10, 10, 10, 10);
    m_titleRow = new QHBoxLayout;
    m_titleRow->setContentsMargins(10, 5, 10, 0);
    m_closeButton = new PushButton(this);
    m_closeButton->setPicName(QStringLiteral(":/sysButton/close"));
    m_titleRow->addStretch();
    m_titleRow->addWidget(m_closeButton);
    m_headerRow = new QHBoxLayout;
    m_iconLabel = new QLabel(this);
    m_iconLabel->setPixmap(QPixmap(QStringLiteral(":/download/ok")));
    m_textLabel = new QLabel(tr("complete downloaded"), this);
    m_clearAllButton = new QPushButton(tr("clean all"), this);
    m_clearAllButton->setStyleSheet(QStringLiteral("QPushButton{ width:94px;height:26px;background:#ffffff;"
                                                   "border:1px solid #c8c9cd;border-radius:3px; }"
                                                   "QPushButton::hover{ color:#ff0000; }"));
    m_headerRow->addWidget(m_iconLabel);
    m_headerRow->addWidget(m_textLabel);
    m_headerRow->addStretch();
    m_headerRow->addWidget(m_clearAllButton);
    m_table = new QTableWidget(0, 4, this);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(false);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->setDefaultSectionSize(42);
    m_table->setStyleSheet(QStringLiteral(
        "QHeaderView { min-height:33px;background:#f2f5fc; }QTableView{border:none;background:#ffffff;"
        "alternate-background-color:#eeeff1;selection-background-color:#ecf5fb;}"
        "QScrollBar:vertical{width:16px;background:#e0e0e0;}QScrollBar::handle:vertical{background:#a0a0a0;}"));
    m_mainLayout->addLayout(m_titleRow);
    m_mainLayout->addLayout(m_headerRow);
    m_mainLayout->addWidget(m_table);
    m_player = new VideoDisplayWidget(nullptr);
    m_player->hide();
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::hide);
    connect(m_clearAllButton, &QPushButton::clicked, this, &VideoKeepToWidget::onSlotClearAllDownloaded);
    connect(m_player, &VideoDisplayWidget::signalUpdateList, this, &VideoKeepToWidget::freshData);
    freshData();
}

VideoKeepToWidget::~VideoKeepToWidget()
{
    clearRows();
    delete m_player;
}

int VideoKeepToWidget::rowCount() const { return m_table->rowCount(); }

QString VideoKeepToWidget::countText() const { return m_textLabel->text(); }

QString VideoKeepToWidget::nameOf(int row) const
{
    auto* l = qobject_cast<QLabel*>(m_table->cellWidget(row, 1));
    return l ? l->text() : QString();
}

KeepOperatorWidget* VideoKeepToWidget::rowButtons(int row) const
{
    return qobject_cast<KeepOperatorWidget*>(m_table->cellWidget(row, 3));
}

void VideoKeepToWidget::clearRows()
{
    while (m_table->rowCount() > 0) {
        for (int c = 0; c < 4; ++c) {
            if (QWidget* w = m_table->cellWidget(0, c)) {
                m_table->removeCellWidget(0, c);
                w->deleteLater();
            }
        }
        m_table->removeRow(0);
    }
}

void VideoKeepToWidget::freshData()
{
    clearRows();
    m_table->clearContents();
    m_records.clear();
    KeepRecord filter;
    KeepRecord* rows = nullptr;
    int count = 0;
    if (SqlLogDatabase* db = SqlLogDatabase::instance())
        db->queryKeeps(filter, &rows, &count);
    for (int i = 0; i < count; ++i) {
        const KeepRecord& r = rows[i];
        m_records.append(r);
        m_table->insertRow(i);
        auto* flag = new QLabel;
        flag->setPixmap(QPixmap(QStringLiteral(":/download/videoflag")));
        flag->setAlignment(Qt::AlignCenter);
        m_table->setCellWidget(i, 0, flag);
        auto* name = new QLabel(text(r.name, sizeof r.name));
        name->setAlignment(Qt::AlignCenter);
        m_table->setCellWidget(i, 1, name);
        auto* time = new QLabel(text(r.time, sizeof r.time));
        time->setAlignment(Qt::AlignCenter);
        m_table->setCellWidget(i, 2, time);
        auto* buttons = new KeepOperatorWidget(r);
        connect(buttons, &KeepOperatorWidget::onClickedPlayButton, this, &VideoKeepToWidget::onSlotToolPlayButtonClicked,
                Qt::QueuedConnection);
        connect(buttons, &KeepOperatorWidget::onClickedOpenDirButton, this,
                &VideoKeepToWidget::onSlotToolOpenDirButtonClicked, Qt::QueuedConnection);
        connect(buttons, &KeepOperatorWidget::onClickedClearButton, this,
                &VideoKeepToWidget::onSlotToolClearButtonClicked, Qt::QueuedConnection);
        m_table->setCellWidget(i, 3, buttons);
    }
    SqlLogDatabase::freeKeeps(rows, count);
    m_textLabel->setText(tr("total %1").arg(count));
}

void VideoKeepToWidget::removeRecord(const KeepRecord& record)
{
    KeepRecord byId;
    byId.id = record.id;
    if (byId.id > 0)
        SqlLogDatabase::instance()->deleteKeeps(byId);
    // Only a file under the program's own media folders is ever removed.
    downloadtasks::removeOwnedMediaFile(text(record.path, sizeof record.path));
}

void VideoKeepToWidget::onSlotClearAllDownloaded()
{
    if (!playbacknotice::askYes(tr("Are you sure to delete?")))
        return;
    clearRows();
    const QList<KeepRecord> records = m_records;
    m_records.clear();
    for (const KeepRecord& r : records)
        removeRecord(r);
    freshData();
}

int VideoKeepToWidget::rowOfSender() const
{
    const QObject* from = sender();
    for (int r = 0; from && r < m_table->rowCount(); ++r) {
        if (m_table->cellWidget(r, 3) == from)
            return r;
    }
    return -1;
}

void VideoKeepToWidget::onSlotToolClearButtonClicked()
{
    const int row = rowOfSender();
    if (row < 0)
        return;
    if (!playbacknotice::askYes(tr("Delete this record,really?")))
        return;
    m_table->selectRow(row);
    if (row < m_records.size()) {
        removeRecord(m_records.at(row));
        m_records.removeAt(row);
    }
    freshData();
}

void VideoKeepToWidget::onSlotToolOpenDirButtonClicked()
{
    const int row = rowOfSender();
    if (row < 0)
        return;
    m_table->selectRow(row);
    if (row >= m_records.size())
        return;
    const QString path = text(m_records.at(row).path, sizeof m_records.at(row).path);
    if (!QFileInfo(path).isReadable()) {
        playbacknotice::show(tr("File is not exists!"));
        return;
    }
    filereveal::revealInFileManager(path);
}

void VideoKeepToWidget::onSlotToolPlayButtonClicked()
{
    auto* buttons = qobject_cast<KeepOperatorWidget*>(sender());
    if (!buttons)
        return;
    const int row = rowOfSender();
    if (row >= 0)
        m_table->selectRow(row);
    const QString path = text(buttons->record().path, sizeof buttons->record().path);
    const QString suffix = QFileInfo(path).suffix();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("bmp") || suffix == QLatin1String("png")) {
        playbacknotice::show(tr("File is not a video!"));
        return;
    }
    if (!QFileInfo(path).isReadable()) {
        playbacknotice::show(tr("File is not exists!"));
        return;
    }
    m_player->setCurrentPage(VideoDisplayWidget::FileVideoPage);
    m_player->playFile(path);
    if (QWidget* main = orvane::mainWindow()) {
        const QRect g = main->geometry();
        m_player->move(g.x() + (g.width() - m_player->width()) / 2, g.y() + (g.height() - m_player->height()) / 2);
    }
    m_player->setVisible(!m_player->isVisible());
}

void VideoKeepToWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    const QRect body = rect().adjusted(5, 5, -5, -5);
    const QPixmap shadow(QStringLiteral(":/background/shadow"));
    if (!shadow.isNull()) {
        const int w = width(), h = height();
        painter.drawPixmap(QRect(0, 0, 5, 5), shadow, QRect(0, 0, 5, 5));
        painter.drawPixmap(QRect(w - 5, 0, 5, 5), shadow, QRect(205, 0, 5, 5));
        painter.drawPixmap(QRect(0, h - 5, 5, 5), shadow, QRect(0, 138, 5, 5));
        painter.drawPixmap(QRect(w - 5, h - 5, 5, 5), shadow, QRect(205, 138, 5, 5));
        painter.drawPixmap(QRect(5, 0, w - 10, 5), shadow, QRect(5, 0, 200, 5));
        painter.drawPixmap(QRect(5, h - 5, w - 10, 5), shadow, QRect(5, 138, 200, 5));
        painter.drawPixmap(QRect(0, 5, 5, h - 10), shadow, QRect(0, 5, 5, 133));
        painter.drawPixmap(QRect(w - 5, 5, 5, h - 10), shadow, QRect(205, 5, 5, 133));
    }
    painter.fillRect(body, Qt::white);
    painter.fillRect(QRect(5, 5, width() - 10, 33), QColor(QStringLiteral("#ebf6fb")));
    painter.fillRect(QRect(5, 38, width() - 10, 1), QColor(QStringLiteral("#dae5ea")));
}

void VideoKeepToWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_closeButton->move(width() - m_closeButton->width(), 4);
    const int w = m_table->width();
    m_table->setColumnWidth(0, static_cast<int>(w * 0.1));
    m_table->setColumnWidth(1, static_cast<int>(w * 0.3));
    m_table->setColumnWidth(2, static_cast<int>(w * 0.3));
}
