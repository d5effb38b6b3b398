#include "LocalInfoWidget.h"

#include "CDevManager.h"
#include "DownloadProgressDialog.h"
#include "LocalMediaFile.h"
#include "MainWindowAccess.h"
#include "LocalMediaFiles.h"
#include "PlaybackNotice.h"
#include "RecordSearchCond.h"
#include "Theme.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTextCodec>
#include <QVBoxLayout>

LocalTableWidget::LocalTableWidget(QWidget* parent) : QTableWidget(parent)
{
    verticalHeader()->hide();
    setFrameStyle(0);
    setShowGrid(false);
    setFocusPolicy(Qt::NoFocus);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setColumnCount(6);
    setHorizontalHeaderLabels({tr("Index"), tr("time"), tr("Type"), tr("Channel"), tr("Name"), tr("Size(KB)")});
    Theme* t = Theme::instance();
    const auto rgb = [](const QColor& c) { return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue()); };
    setStyleSheet(QStringLiteral("QTableWidget{background:%1;alternate-background-color:%2;border:none;color:white;}"
                                 "QHeaderView::section{min-height:33px;background:%3;color:white;border:none;}"
                                 "QTableWidget::item:selected{background:%4;}")
                      .arg(rgb(t->contentColor()), rgb(t->titleColor()), rgb(t->labelBgColor()), rgb(t->selectedColor())));
    // A thin bar over the table's own colours: a translucent handle, arrows on both ends.
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{width:10px;background:transparent;padding-top:9px;padding-bottom:9px;}"
        "QScrollBar::handle:vertical{width:8px;background:rgba(0,0,0,25%);border-radius:4px;min-height:20px;}"
        "QScrollBar::handle:vertical:hover{width:8px;background:rgba(0,0,0,50%);border-radius:4px;min-height:20px;}"
        "QScrollBar::sub-line:vertical{height:9px;width:8px;border-image:url(:/common/up);subcontrol-position:top;}"
        "QScrollBar::sub-line:vertical:hover{border-image:url(:/common/up_hover);}"
        "QScrollBar::add-line:vertical{height:9px;width:8px;border-image:url(:/common/down);subcontrol-position:bottom;}"
        "QScrollBar::add-line:vertical:hover{border-image:url(:/common/down_hover);}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:rgba(0,0,0,10%);}"));
}

void LocalTableWidget::onClickedButton()
{
    viewport()->update();
}

void LocalTableWidget::onSelectTypeButton(int index)
{
    if (index == 1)
        emit signalQueryRecordVideo();
    else if (index == 2)
        emit signalQueryDownloadVideo();
    else
        emit signalQueryChannelAllVideo();
}

void LocalTableWidget::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    const int w = width();
    setColumnWidth(0, w / 10);
    for (int c = 1; c <= 4; ++c)
        setColumnWidth(c, w / 5);
    setColumnWidth(5, w / 10);
}

LocalInfoWidget::LocalInfoWidget(QWidget* parent) : QWidget(parent)
{
    // A window of its own, created hidden and reused for every copy.
    m_progressDialog = new DownloadProgressDialog(nullptr);
    m_progressDialog->hide();
    connect(m_progressDialog, &DownloadProgressDialog::signalRefreshKeepFileList, this,
            &LocalInfoWidget::signalRefreshKeepFileList);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(2, 2, 2, 2);
    m_table = new LocalTableWidget(this);
    layout->addWidget(m_table);
    setStyleSheet(QStringLiteral("QWidget{ background:#f2f6fc; }"));
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &LocalInfoWidget::onSlotDoubleClicked);
}

void LocalInfoWidget::searchLocalFiles(const QVariant& v)
{
    const RecordSearchCond cond = searchcond::fromVariant(v);
    const QString prefix = QStringLiteral("%1_%2_").arg(cond.deviceId).arg(cond.wayNum - 1);
    QStringList files;
    if (cond.fileType == 2) {
        files = localmedia::listLocalFiles(localmedia::storageFolder(QStringLiteral("capturefile"), QStringLiteral("capture")),
                                           prefix, 2, cond.startTime, cond.stopTime);
    } else if (cond.fileType == 1) {
        files = localmedia::listLocalFiles(localmedia::storageFolder(QStringLiteral("videofile"), QStringLiteral("video")),
                                           prefix, 1, cond.startTime, cond.stopTime);
        files += localmedia::listLocalFiles(localmedia::storageFolder(QStringLiteral("downfile"), QStringLiteral("download")),
                                            prefix, 1, cond.startTime, cond.stopTime);
    }
    clearTable();
    for (int i = 0; i < files.size(); ++i)
        addRow(i, files.at(i));
    if (files.isEmpty())
        playbacknotice::show(tr("No find any local file!!!"));
}

void LocalInfoWidget::addRow(int row, const QString& path)
{
    const QFileInfo info(path);
    const QString base = info.completeBaseName();
    const localmedia::NameParts parts = localmedia::splitName(base);
    m_table->insertRow(row);
    const auto put = [&](int column, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        m_table->setItem(row, column, item);
        return item;
    };
    put(0, QString::number(row + 1));
    const QDateTime t = QDateTime::fromString(parts.time, QStringLiteral("yyyyMMddhhmmss"));
    put(1, t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString())->setData(Qt::UserRole, path);
    put(2, info.suffix() == QLatin1String("dav") ? tr("Video") : tr("Picture"));
    const int deviceId = parts.device.toInt();
    const int channelIndex = parts.channel.toInt();
    ChannelRecord channel;
    CDevManager::GetInstance()->GetChannelInfo(deviceId, channelIndex + 1, 1, channel);
    QString name = channel.name;
    DeviceRecord device;
    if (CDevManager::GetInstance()->GetDeviceInfo(deviceId, device) && device.loginState == 1 && channelIndex >= 0 &&
        channelIndex < 256) {
        const char* raw = device.channelNames[channelIndex];
        const QString reported = QString::fromLocal8Bit(raw, static_cast<int>(qstrnlen(raw, 64)));
        if (!reported.isEmpty())
            name = reported;
    }
    put(3, name);
    put(4, base);
    put(5, QString::number(static_cast<qint64>(info.size() / 1024)));
}

LocalInfoWidget::~LocalInfoWidget() { delete m_progressDialog; }

void LocalInfoWidget::clearTable()
{
    while (m_table->rowCount() > 0)
        m_table->removeRow(0);
}

QString LocalInfoWidget::currentFilePath() const
{
    const int row = m_table->currentRow();
    if (row < 0)
        return QString();
    QTableWidgetItem* item = m_table->item(row, 1);
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void LocalInfoWidget::onSlotDoubleClicked(int row, int column)
{
    Q_UNUSED(column);
    m_table->setCurrentCell(row, 1);
    emit signalShowSelectFileInfo(currentFilePath());
}

void LocalInfoWidget::onSlotSaveRecord()
{
    const QString path = currentFilePath();
    if (path.isEmpty()) {
        playbacknotice::show(tr("Select a record,please!"));
        return;
    }
    const QFileInfo info(path);
    if (!info.isReadable()) {
        playbacknotice::show(tr("File is not exists!"));
        return;
    }
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    const QString suffix = info.suffix();
    QString caption, filter;
    if (suffix == QLatin1String("dav")) {
        caption = tr("Save video");
        filter = QStringLiteral("Save Video Files (*.dav)");
    } else if (suffix == QLatin1String("bmp") || suffix == QLatin1String("jpg") || suffix == QLatin1String("png")) {
        caption = tr("Save picture");
        filter = QStringLiteral("Save Capture Files (*.%1)").arg(suffix);
    } else {
        return;
    }
    const QString chosen = mediafile::askSaveName(caption, QStringLiteral("./%1.%2").arg(stamp, suffix), filter);
    if (chosen.isEmpty())
        return;
    QString error;
    const QString target = mediafile::saveAsTarget(path, chosen, &error);
    if (target.isEmpty()) {
        playbacknotice::show(error);
        return;
    }
    m_progressDialog->startCopy(path, target);
    if (QWidget* main = orvane::mainWindow())
        m_progressDialog->move((main->width() - m_progressDialog->width()) / 2,
                               (main->height() - m_progressDialog->height()) / 2);
    m_progressDialog->show();
}

DownloadProgressDialog* LocalInfoWidget::progressDialog() const { return m_progressDialog; }

void LocalInfoWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(Theme::instance()->labelBgColor());
    painter.drawRect(0, 0, width() - 1, height() - 1);
}
