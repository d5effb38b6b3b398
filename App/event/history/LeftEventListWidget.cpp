#include "LeftEventListWidget.h"

#include "dialogs/FileChooser.h"
#include "AlarmExportJob.h"
#include "AlarmSheetExport.h"
#include "CCommon.h"
#include "CDevManager.h"
#include "EventGradeWidget.h"
#include "EventPlanManage.h"
#include "SqlRecordText.h"
#include "Theme.h"
#include "alarm/SqlEventDatabase.h"
#include "buttons/LayoutPushButton.h"
#include "busy/BusyWidget.h"
#include "common/EventPrompt.h"
#include "common/EventTexts.h"
#include "dialogs/ZMessageBox.h"
#include "picturebuttons/ZPressButton.h"

#include <QDateTime>
#include <QDebug>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTableWidget>
#include <QVBoxLayout>

#include <vector>

namespace {

LeftEventListWidget::FileChooser& fileChooser()
{
    static LeftEventListWidget::FileChooser chooser;
    return chooser;
}

QTableWidgetItem* centred(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

const char* const kFormat = "yyyy-MM-dd hh:mm:ss";

} // namespace

#ifdef ORVANE_TEST_HOOKS
void LeftEventListWidget::setFileChooser(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}
#endif

LeftEventListWidget::LeftEventListWidget(QWidget* parent) : QWidget(parent)
{
    m_table = new QTableWidget(0, 7, this);
    m_table->setHorizontalHeaderLabels({tr("Number"), tr("Level"), tr("Time"), tr("Category"), tr("Channel"),
                                        tr("Dispose Status"), tr("Operate")});
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->verticalHeader()->hide();
    m_table->setShowGrid(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setAlternatingRowColors(true);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->horizontalHeader()->setHighlightSections(false);
    Theme* theme = Theme::instance();
    QColor selected = theme->selectedColor();
    m_table->setStyleSheet(QStringLiteral("QTableWidget{ background:%1; alternate-background-color:#2b374a; color:white; }"
                                          "QTableWidget::item:selected{ background:rgba(%2,%3,%4,77); }")
                               .arg(theme->contentColor().name()).arg(selected.red()).arg(selected.green())
                               .arg(selected.blue()));
    // The header's own sheet: built inside a page whose splitter already has a style sheet,
    // the header never took the section rules of the table's sheet and drew white.
    m_table->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section{ background:%1; color:white; min-height:33px; border:none; }")
            .arg(theme->labelBgColor().name()));

    auto* bar = new QWidget(this);
    bar->setStyleSheet(QStringLiteral("QWidget{ background:%1; } QLabel{ color:white; }").arg(theme->titleColor().name()));
    auto* barLayout = new QHBoxLayout(bar);
    const char* pictures[4] = {":/common/first-page", ":/common/prev-page", ":/common/next-page", ":/common/last-page"};
    const QString tips[4] = {tr("First"), tr("PrevPage"), tr("NextPage"), tr("Last")};
    for (int i = 0; i < 4; ++i) {
        m_pager[i] = new LayoutPushButton(bar);
        m_pager[i]->setFixedSize(24, 24);
        m_pager[i]->setIconPix(QString::fromLatin1(pictures[i]));
        m_pager[i]->setFixedSize(24, 24);
        m_pager[i]->setToolTip(tips[i]);
    }
    m_pageEdit = new QLineEdit(QStringLiteral("1"), bar);
    m_pageEdit->setFixedWidth(50);
    m_pageEdit->setAlignment(Qt::AlignCenter);
    m_pageEdit->installEventFilter(this);
    m_pageLabel = new QLabel(bar);
    m_exportAll = new ZPressButton(bar);
    m_exportAll->setText(tr("Export All"));
    m_busy = new BusyWidget(this);
    m_busy->hide();
    m_exportProgress = new QLabel(this);
    m_exportProgress->setAlignment(Qt::AlignCenter);
    m_exportProgress->setStyleSheet(QStringLiteral("QLabel{ color:white; background:transparent; }"));
    m_exportProgress->hide();
    m_exportPage = new ZPressButton(bar);
    m_exportPage->setText(tr("Export Page"));
    for (ZPressButton* b : {m_exportAll, m_exportPage}) {
        b->setFixedSize(100, 24);
        b->setButtonColors(selected, selected, Qt::white);
    }
    barLayout->addWidget(m_pager[0]);
    barLayout->addWidget(m_pager[1]);
    barLayout->addWidget(m_pageEdit);
    barLayout->addWidget(m_pager[2]);
    barLayout->addWidget(m_pager[3]);
    barLayout->addWidget(m_pageLabel);
    barLayout->addStretch();
    barLayout->addWidget(m_exportAll);
    barLayout->addWidget(m_exportPage);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_table);
    layout->addWidget(bar);

    connect(m_pager[0], &QPushButton::clicked, this, &LeftEventListWidget::onClickedJumpToPage);
    connect(m_pager[3], &QPushButton::clicked, this, &LeftEventListWidget::onClickedJumpToPage);
    connect(m_pager[1], &QPushButton::clicked, this, &LeftEventListWidget::onClickedChangePage);
    connect(m_pager[2], &QPushButton::clicked, this, &LeftEventListWidget::onClickedChangePage);
    connect(m_exportAll, &QPushButton::clicked, this, &LeftEventListWidget::onClickedExportThisPage);
    connect(m_exportPage, &QPushButton::clicked, this, &LeftEventListWidget::onClickedExportThisPage);
    connect(CCommon::GetInstance(), &CCommon::signalEventChanged, this, &LeftEventListWidget::onSlotEventChanged);
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(200);
    connect(m_progressTimer, &QTimer::timeout, this, &LeftEventListWidget::showExportProgress);
}

LeftEventListWidget::~LeftEventListWidget()
{
    freeSections();
}

void LeftEventListWidget::freeSections()
{
    QMutexLocker lock(&m_lock);
    for (QList<EventDBInfo*>& list : m_sections) {
        qDeleteAll(list);
        list.clear();
    }
}

void LeftEventListWidget::removeRows()
{
    m_table->setRowCount(0);
}

QString LeftEventListWidget::pageText() const
{
    if (m_total == 0)
        return tr("no records");
    // Integers print as integers, however large the total.
    return tr("page %1 of %2, total %3").arg(m_currentPage).arg(m_pageCount).arg(m_total);
}

void LeftEventListWidget::showPageText()
{
    m_pageLabel->setText(pageText());
}

void LeftEventListWidget::clearList()
{
    freeSections();
    removeRows();
    m_total = 0;
    m_counts[0] = m_counts[1] = m_counts[2] = 0;
    m_pageCount = 0;
    m_currentPage = 0;
    m_pageEdit->setText(QStringLiteral("1"));
    m_pageLabel->setText(tr("no records"));
    m_mode = 0;
}

EventDBInfo LeftEventListWidget::sectionFilter(int section) const
{
    EventDBInfo f;
    f.maxId = m_topId;
    f.dealresult = -1;
    f.favorate = -1;
    f.marked = -1;
    if (section == Marked) {
        f.marked = 1;
        return f;
    }
    f.marked = 0;
    f.favorate = section == Favourite ? 1 : 0;
    SqlRecordText::copy(f.searchStart, m_condition.startTime);
    SqlRecordText::copy(f.searchEnd, m_condition.endTime);
    f.alarmtype = m_condition.alarmType;
    f.dealresult = m_condition.dealResult;
    f.dealstate = m_condition.dealState;
    if (!m_condition.channels.isEmpty()) {
        std::vector<int32_t> devices, channels;
        for (const auto& pair : m_condition.channels) {
            devices.push_back(pair.first);
            channels.push_back(pair.second);
        }
        f.setDeviceChannels(devices.data(), channels.data(), static_cast<int>(devices.size()));
    }
    return f;
}

qint64 LeftEventListWidget::sectionStart(int section) const
{
    qint64 start = 0;
    for (int s = 0; s < section; ++s)
        start += m_counts[s];
    return start;
}

qint64 LeftEventListWidget::sectionCount(int section) const
{
    return m_counts[section];
}

void LeftEventListWidget::countSection(int section)
{
    EventDBInfo f = sectionFilter(section);
    f.maxId = 0;
    int count = 0;
    int newest = 0;
    SqlEventDatabase::instance()->queryAlarmIds(&f, &count, &newest);
    static const char* const kLines[3] = {"Marked alarm number : ", "Favored alarm number : ", "Normal alarm number : "};
    qDebug().noquote() << kLines[section] << count;
    if (count > 0) {
        m_counts[section] = count;
        m_total += count;
        m_topId = qMax(m_topId, newest);
    }
}

void LeftEventListWidget::loadSection(int section, int page)
{
    const qint64 lo = qint64(kPageRows) * (page - 1);
    const qint64 hi = lo + kPageRows;
    const qint64 start = sectionStart(section);
    const qint64 end = start + sectionCount(section);
    const qint64 first = qMax(lo, start);
    const qint64 last = qMin(hi, end);
    {
        QMutexLocker lock(&m_lock);
        qDeleteAll(m_sections[section]);
        m_sections[section].clear();
    }
    if (last <= first)
        return;
    EventDBInfo f = sectionFilter(section);
    EventDBInfo* array = nullptr;
    int filled = 0;
    int rows = 0;
    SqlEventDatabase* db = SqlEventDatabase::instance();
    db->queryAlarmsByPage(&f, &array, &filled, &rows, static_cast<int>(first - start), static_cast<int>(last - first));
    int row = 0;
    for (int s = 0; s < section; ++s)
        row += m_sections[s].size();
    for (int i = 0; i < filled; ++i) {
        auto* copy = new EventDBInfo(array[i]);
        copy->chan += 1; // the table counts channels from 0
        {
            QMutexLocker lock(&m_lock);
            m_sections[section].prepend(copy);
        }
        addRow(row + i, *copy, section == Marked);
    }
    if (array)
        db->freeAlarms(array, filled);
}

void LeftEventListWidget::loadPage(int page)
{
    removeRows();
    loadSection(Marked, page);
    if (m_mode == 1) {
        loadSection(Favourite, page);
        loadSection(Normal, page);
    }
}

void LeftEventListWidget::addRow(int row, const EventDBInfo& r, bool marked)
{
    m_table->insertRow(row);
    m_table->setItem(row, 0, centred(QString::number(qint64(m_currentPage - 1) * kPageRows + m_table->rowCount())));
    auto* grade = new EventGradeWidget(m_table);
    grade->setEventInfo(r);
    grade->setMarked(marked);
    grade->setLevel(r.alarmlevel);
    m_table->setCellWidget(row, 1, grade);
    m_table->setItem(row, 2, centred(QString::fromUtf8(r.alarmtime)));
    m_table->setItem(row, 3, centred(EventTexts::categoryText(r)));
    m_table->setItem(row, 4, centred(EventPlanManage::getInstance()->getChannelDescription(r.dev, r.chan, r.alarmtype)));
    m_table->setItem(row, 5, centred(EventTexts::disposeText(r.dealresult)));
    auto* buttons = new EventOptionButton(m_table);
    buttons->setCursor(Qt::PointingHandCursor);
    buttons->setStyleSheet(QStringLiteral("background:transparent;"));
    buttons->setItemData(r.id);
    buttons->setRow(row);
    buttons->setFavorite(r.favorate > 0);
    buttons->setDisposed(r.dealstate > 0);
    connect(buttons, &EventOptionButton::signalFavorite, this, &LeftEventListWidget::onClickedFavorateItem);
    connect(buttons, &EventOptionButton::signalDispose, this, &LeftEventListWidget::onSlotShowDealWithWidget);
    m_table->setCellWidget(row, 6, buttons);
}

EventGradeWidget* LeftEventListWidget::gradeCell(int row) const
{
    return qobject_cast<EventGradeWidget*>(m_table->cellWidget(row, 1));
}

void LeftEventListWidget::TopFixedMarkedAlarm()
{
    clearList();
    m_topId = 0;
    countSection(Marked);
    m_currentPage = 1;
    m_pageCount = static_cast<int>((m_total + kPageRows - 1) / kPageRows);
    loadSection(Marked, 1);
    m_pageEdit->setText(QString::number(m_currentPage));
    showPageText();
}

void LeftEventListWidget::onClickedSearchLog(const SearchEventInfo& condition)
{
    m_mode = 1;
    m_condition = condition;
    const QDateTime stop = QDateTime::fromString(m_condition.endTime, QString::fromLatin1(kFormat));
    const QDateTime now = QDateTime::currentDateTime();
    if (stop.isValid() && stop > now)
        m_condition.endTime = now.toString(QString::fromLatin1(kFormat));
    removeRows();
    m_total = 0;
    m_counts[0] = m_counts[1] = m_counts[2] = 0;
    m_topId = 0;
    m_pageCount = 0;
    m_currentPage = 0;
    countSection(Marked);
    countSection(Favourite);
    countSection(Normal);
    m_currentPage = 1;
    m_pageCount = static_cast<int>((m_total + kPageRows - 1) / kPageRows);
    m_pageEdit->setText(QStringLiteral("1"));
    showPageText();
    loadPage(1);
}

void LeftEventListWidget::onClickedChangePage()
{
    QObject* s = sender();
    int page = m_currentPage;
    if (s == m_pager[2] && m_currentPage < m_pageCount)
        ++page;
    else if (s == m_pager[1] && m_currentPage > 1)
        --page;
    else
        return;
    m_currentPage = qBound(1, page, qMax(1, m_pageCount));
    loadPage(m_currentPage);
    m_pageEdit->setText(QString::number(m_currentPage));
    showPageText();
}

void LeftEventListWidget::onClickedJumpToPage()
{
    QObject* s = sender();
    int target = 0;
    if (s == m_pager[0])
        target = 1;
    else if (s == m_pager[3])
        target = m_pageCount;
    else
        target = m_pageEdit->text().toInt();
    jumpTo(target);
}

void LeftEventListWidget::jumpTo(int target)
{
    if (target < 1)
        return;
    m_currentPage = target;
    removeRows();
    if (target == 1) {
        if (m_mode == 1)
            onClickedSearchLog(SearchEventInfo(m_condition));
        else
            TopFixedMarkedAlarm();
        return;
    }
    loadPage(target);
    m_pageEdit->setText(QString::number(m_currentPage));
    showPageText();
}

bool LeftEventListWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pageEdit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            bool ok = false;
            const int page = m_pageEdit->text().toInt(&ok);
            if (ok && page >= 1 && page <= m_pageCount)
                jumpTo(page);
            else
                EventPrompt::ask(tr("Invalid page number!"), ZMessageBox::Ok);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LeftEventListWidget::onSlotShowDealWithWidget(int row, bool)
{
    if (row < 0)
        return;
    if (EventGradeWidget* grade = gradeCell(row))
        emit signalTurntoHandlePage(EventDBInfo(*grade->eventInfo()), true);
}

void LeftEventListWidget::onDoubleClickedTableItem(int row, int)
{
    onSlotShowDealWithWidget(row, false);
}

void LeftEventListWidget::onClickedFavorateItem(int id, bool checked)
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        EventGradeWidget* grade = gradeCell(row);
        if (!grade || grade->eventInfo()->id != id)
            continue;
        m_table->selectRow(row);
        if (auto* buttons = qobject_cast<EventOptionButton*>(m_table->cellWidget(row, 6)))
            buttons->setFavorite(checked);
        EventDBInfo copy(*grade->eventInfo());
        copy.favorate = checked ? 1 : 0;
        grade->setEventInfo(copy);
        SqlEventDatabase::instance()->updateAlarm(&copy, false);
        return;
    }
}

void LeftEventListWidget::onSlotEventChanged(EventDBInfo e)
{
    if (m_mode == 0 && e.marked > 0) {
        TopFixedMarkedAlarm();
        return;
    }
    {
        QMutexLocker lock(&m_lock);
        for (QList<EventDBInfo*>& list : m_sections) {
            for (EventDBInfo* r : list) {
                if (r->id == e.id) {
                    *r = e;
                    break;
                }
            }
        }
    }
    for (int row = 0; row < m_table->rowCount(); ++row) {
        EventGradeWidget* grade = gradeCell(row);
        if (!grade || grade->eventInfo()->id != e.id)
            continue;
        grade->setMarked(e.marked > 0);
        grade->setLevel(e.alarmlevel);
        grade->setEventInfo(e);
        m_table->item(row, 5)->setText(EventTexts::disposeText(e.dealresult));
        if (auto* buttons = qobject_cast<EventOptionButton*>(m_table->cellWidget(row, 6)))
            buttons->setFavorite(e.favorate > 0);
        break;
    }
}

void LeftEventListWidget::onClickedExportThisPage()
{
    const bool all = sender() == m_exportAll;
    if (m_exporting || (!all && m_table->rowCount() == 0))
        return;
    QString chosen;
    if (fileChooser()) {
        chosen = fileChooser()();
    } else {
        chosen = ::FileChooser::saveFileName(this, tr("Save File"),
                                              QStringLiteral("./") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")),
                                              tr("Save Excel Files (*.xlsx)"));
    }
    if (chosen.isEmpty())
        return;
    exportRows(all, AlarmSheetExport::withExtension(chosen));
}

void LeftEventListWidget::exportRows(bool all, const QString& path)
{
    if (!all) {
        QList<AlarmSheetExport::Row> rows;
        for (int row = 0; row < m_table->rowCount(); ++row) {
            if (EventGradeWidget* grade = gradeCell(row))
                rows << AlarmSheetExport::rowOf(*grade->eventInfo());
        }
        // The rows are plain texts by now, so the worker touches nothing of the page.
        startExport(path, [rows, path]() {
            QString error;
            if (!AlarmSheetExport::write(path, rows, 16, false, &error) && error.isEmpty())
                error = QStringLiteral("Failed to export!");
            return error;
        });
        return;
    }
    // Everything the search found is read on the worker, through a read-only connection
    // of its own: a million alarms take seconds, and the program's connection belongs to
    // this thread.
    QList<EventDBInfo> filters;
    for (int section : {Marked, Favourite, Normal}) {
        if (section != Marked && m_mode != 1)
            break;
        EventDBInfo f = sectionFilter(section);
        f.maxId = 0;
        filters << f;
    }
    const QString database = SqlEventDatabase::instance()->fileName();
    // The type names are filled on first use, and the plan manager and the device registry
    // are made on first use: all of that happens here, not on the worker.
    EventPlanManage::getInstance()->getEventTypeName(0);
    CDevManager::GetInstance();
    auto progress = std::make_shared<AlarmExportJob::Progress>();
    m_exportState = progress;
    startExport(path, [filters, database, path, progress]() {
        return AlarmExportJob::run(database, filters, path, *progress);
    });
}

void LeftEventListWidget::startExport(const QString& path, const std::function<QString()>& work)
{
    m_exporting = true;
    m_exportAll->setEnabled(false);
    m_exportPage->setEnabled(false);
    m_busy->move((width() - m_busy->width()) / 2, (height() - m_busy->height()) / 2);
    m_busy->raise();
    m_busy->show();
    m_busy->startBusy(600000);
    m_exportProgress->setText(QString());
    m_exportProgress->setGeometry(0, m_busy->geometry().bottom() + 8, width(), 24);
    m_exportProgress->raise();
    m_exportProgress->show();
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher, path] {
        const QString error = watcher->result();
        watcher->deleteLater();
        m_progressTimer->stop();
        showExportProgress();
        m_exportState.reset();
        m_busy->stopBusy();
        m_busy->hide();
        m_exportProgress->hide();
        m_exportAll->setEnabled(true);
        m_exportPage->setEnabled(true);
        m_exporting = false;
        const bool written = error.isEmpty();
        EventPrompt::ask(written ? tr("Succeed to export!") : error, ZMessageBox::Ok);
        emit exportFinished(path, written);
    });
    watcher->setFuture(QtConcurrent::run(work));
    m_progressTimer->start();
}

void LeftEventListWidget::showExportProgress()
{
    if (!m_exporting || !m_exportState)
        return;
    const int step = m_exportState->step;
    const qint64 done = m_exportState->done;
    const qint64 total = m_exportState->total;
    if (total <= 0)
        return;
    const QString text = step == int(AlarmExportJob::Step::Reading) ? tr("Reading alarms %1 of %2")
                                                                     : tr("Writing alarms %1 of %2");
    const QString shown = text.arg(done).arg(total);
    if (shown == m_exportProgress->text())
        return;
    m_exportProgress->setText(shown);
    emit exportProgress(step, done, total);
}

QString LeftEventListWidget::exportProgressText() const
{
    return m_exportProgress->text();
}

void LeftEventListWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int a = w * 2 / 21, b = w * 4 / 21, c = w * 3 / 21;
    const int widths[7] = {a, b, c, b, a, b, a};
    for (int i = 0; i < 7; ++i)
        m_table->setColumnWidth(i, widths[i]);
}
