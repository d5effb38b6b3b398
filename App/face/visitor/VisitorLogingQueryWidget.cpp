#include "VisitorLogingQueryWidget.h"

#include "dialogs/FileChooser.h"
#include "PassReason.h"
#include "PersonText.h"
#include "ProgramDir.h"
#include "buttons/LayoutPushButton.h"
#include "dialogs/ZMessageBox.h"
#include "history/AlarmSheetExport.h"
#include "picturebuttons/PushButton.h"
#include "visitor/SqlVisitorDatabase.h"

#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

const char kTimeFormat[] = "yyyy-MM-dd hh:mm:ss";

QLabel* rightLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QHBoxLayout* pair(QWidget* label, QWidget* field)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(5);
    row->addWidget(label);
    row->addWidget(field);
    return row;
}

QTableWidgetItem* cell(const QString& text, Qt::Alignment align)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(align);
    return item;
}

} // namespace

VisitorLogingQueryWidget::VisitorLogingQueryWidget(QWidget* parent) : QWidget(parent)
{
    initUi();
}

VisitorLogingQueryWidget::~VisitorLogingQueryWidget()
{
    clearResults();
}

void VisitorLogingQueryWidget::initUi()
{
    setContentsMargins(18, 10, 18, 10);
    m_title = new QLabel(tr("Record query:"), this);
    m_title->setMinimumHeight(22);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setContentsMargins(10, 0, 10, 0);
    m_title->setStyleSheet(QStringLiteral("font-family:\"微软雅黑\";color:#373738;background-color:#c0e7ff;"
                                          "border-left:2px solid #0682ec;"));

    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setFixedSize(120, 26);
    m_typeBox = new QComboBox(this);
    m_typeBox->setFixedSize(120, 26);
    for (int reason = PassReason::AutoRecog; reason <= PassReason::RejectVisit; ++reason)
        m_typeBox->addItem(PassReason::tableText(reason), reason);
    m_typeBox->setCurrentIndex(0);
    const QDateTime now = QDateTime::currentDateTime();
    m_startEdit = new QDateTimeEdit(now.addDays(-1), this);
    m_stopEdit = new QDateTimeEdit(now, this);
    for (QDateTimeEdit* edit : {m_startEdit, m_stopEdit}) {
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        edit->setFixedSize(145, 26);
    }
    m_search = new PushButton(this);
    m_search->setPicName(QStringLiteral(":/common/search"));
    m_search->setToolTip(tr("Query"));
    auto* conditions = new QHBoxLayout;
    conditions->setSpacing(15);
    conditions->setContentsMargins(0, 0, 0, 0);
    conditions->addLayout(pair(rightLabel(tr("Name:"), this), m_nameEdit));
    conditions->addLayout(pair(rightLabel(tr("Type:"), this), m_typeBox));
    conditions->addLayout(pair(rightLabel(tr("Start time:"), this), m_startEdit));
    conditions->addLayout(pair(rightLabel(tr("Stop time:"), this), m_stopEdit));
    conditions->addWidget(m_search);
    conditions->addStretch();
    auto* grid = new QGridLayout;
    grid->addWidget(m_title, 0, 0);
    grid->addLayout(conditions, 1, 1);

    m_table = new QTableWidget(this);
    m_table->setColumnCount(5);
    m_table->setHorizontalHeaderLabels({tr("No"), tr("Name"), tr("Type"), tr("Time"), tr("Detail")});
    m_table->verticalHeader()->setVisible(false);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setAlternatingRowColors(true);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(false);

    m_pageEdit = new QLineEdit(QStringLiteral("1"), this);
    m_pageEdit->setFixedSize(32, 26);
    m_pageEdit->setValidator(new QIntValidator(1, 2147483647, m_pageEdit));
    m_jump = new PushButton(this);
    m_jump->setPicName(QStringLiteral(":/common/gotopage"));
    m_jump->setToolTip(tr("goto"));
    m_totalLabel = new QLabel(QStringLiteral("0"), this);
    auto pager = [this](const char* icon, const QString& tip) {
        auto* button = new LayoutPushButton(this);
        button->setPixName(QStringLiteral(":/common/pageto"), QString::fromLatin1(icon));
        button->setIconMode(true);
        button->setToolTip(tip);
        return button;
    };
    m_first = pager(":/common/first-page", tr("First page"));
    m_prev = pager(":/common/prev-page", tr("Prev page"));
    m_next = pager(":/common/next-page", tr("Next page"));
    m_last = pager(":/common/last-page", tr("Last page"));
    m_exportPage = new QPushButton(tr("Export"), this);
    m_exportAll = new QPushButton(tr("Export all"), this);
    for (QPushButton* b : {m_exportPage, m_exportAll}) {
        b->setFixedSize(74, 26);
        b->setStyleSheet(
            QStringLiteral("QPushButton{ border:1px solid #c7d5e0; }QPushButton::hover{ border:1px solid #33b332; }"));
    }
    auto* pagerRow = new QHBoxLayout;
    pagerRow->setSpacing(15);
    pagerRow->setContentsMargins(20, 0, 20, 0);
    pagerRow->addStretch();
    pagerRow->addWidget(new QLabel(tr("Current page:"), this));
    pagerRow->addWidget(m_pageEdit);
    pagerRow->addWidget(m_jump);
    pagerRow->addWidget(new QLabel(tr("Total pages:"), this));
    pagerRow->addWidget(m_totalLabel);
    for (QWidget* w : {m_first, m_prev, m_next, m_last})
        pagerRow->addWidget(w);
    pagerRow->addStretch();
    pagerRow->addWidget(m_exportPage);
    pagerRow->addWidget(m_exportAll);

    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(20);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->addLayout(grid);
    outer->addWidget(m_table);
    outer->addLayout(pagerRow);

    connect(m_search, &QPushButton::clicked, this, &VisitorLogingQueryWidget::onclickedSearchLoginInfo);
    connect(m_jump, &QPushButton::clicked, this, &VisitorLogingQueryWidget::onclickedGotoPage);
    connect(m_prev, &QPushButton::clicked, this, &VisitorLogingQueryWidget::onclickedPrevPage);
    connect(m_next, &QPushButton::clicked, this, &VisitorLogingQueryWidget::onclickedNextPage);
    connect(m_first, &QPushButton::clicked, this, &VisitorLogingQueryWidget::onclickedFirstPage);
    connect(m_last, &QPushButton::clicked, this, &VisitorLogingQueryWidget::onclickedLastPage);
    connect(m_exportPage, &QPushButton::clicked, this, &VisitorLogingQueryWidget::onclickedExportPage);
    connect(m_exportAll, &QPushButton::clicked, this, &VisitorLogingQueryWidget::onclickedExportAll);
}

void VisitorLogingQueryWidget::setStopTimeNow()
{
    m_stopEdit->setDateTime(QDateTime::currentDateTime());
}

int VisitorLogingQueryWidget::resultCount()
{
    QMutexLocker lock(&m_lock);
    return static_cast<int>(m_results.size());
}

void VisitorLogingQueryWidget::insertRecordRow(int row, const VisitQueryRecord* r)
{
    if (!r)
        return;
    const Qt::Alignment centre = Qt::AlignCenter;
    m_table->insertRow(row);
    QTableWidgetItem* number = cell(QString::number(row + 1), centre);
    number->setData(Qt::UserRole, r->id);
    m_table->setItem(row, 0, number);
    m_table->setItem(row, 1, cell(QString::fromUtf8(r->name), centre));
    QTableWidgetItem* reason = cell(PassReason::tableText(r->passReason), centre);
    reason->setData(Qt::UserRole, r->passReason);
    m_table->setItem(row, 2, reason);
    m_table->setItem(row, 3, cell(QString::fromUtf8(r->visitTime), centre));
    m_table->setItem(row, 4, cell(QString::fromUtf8(r->visitReason), Qt::AlignLeft | Qt::AlignVCenter));
    for (int i = 0; i < m_table->rowCount(); ++i)
        if (QTableWidgetItem* item = m_table->item(i, 0))
            item->setText(QString::number(i + 1));
}

void VisitorLogingQueryWidget::clearResults()
{
    QMutexLocker lock(&m_lock);
    std::vector<VisitQueryRecord>().swap(m_results);
}

void VisitorLogingQueryWidget::onclickedSearchLoginInfo()
{
    m_table->setRowCount(0);
    clearResults();
    VisitQueryRecord condition;
    // A name longer than the stored field can match nothing; it is not cut to another name.
    if (!PersonText::put(condition.name, sizeof condition.name, m_nameEdit->text()))
        condition.name[0] = '\0';
    condition.passReason = m_typeBox->currentData().toInt();
    PersonText::put(condition.startTime, sizeof condition.startTime,
                    m_startEdit->dateTime().toString(QString::fromLatin1(kTimeFormat)));
    PersonText::put(condition.endTime, sizeof condition.endTime,
                    m_stopEdit->dateTime().toString(QString::fromLatin1(kTimeFormat)));
    int count = 0;
    VisitQueryRecord* rows = nullptr;
    if (PersonText::fits(m_nameEdit->text(), sizeof condition.name))
        SqlVisitorDatabase::instance()->queryVisitRecords(condition, &rows, &count);
    if (rows && count > 0) {
        QMutexLocker lock(&m_lock);
        m_results.assign(rows, rows + count);
    }
    SqlVisitorDatabase::instance()->freeVisitRecords(rows, count);
    count = resultCount();
    for (int i = 0; i < count && i < kPageRows; ++i)
        insertRecordRow(i, &m_results[static_cast<size_t>(i)]);
    m_currentPage = 1;
    m_totalPages = (count + kPageRows - 1) / kPageRows;
    m_pageEdit->setText(QStringLiteral("1"));
    m_totalLabel->setText(QString::number(m_totalPages));
}

void VisitorLogingQueryWidget::showPage(int page)
{
    m_table->setRowCount(0);
    const int count = resultCount();
    int row = 0;
    for (int i = (page - 1) * kPageRows; i < page * kPageRows && i < count; ++i)
        insertRecordRow(row++, &m_results[static_cast<size_t>(i)]);
}

void VisitorLogingQueryWidget::onclickedFirstPage()
{
    if (m_totalPages < 1) {
        m_pageEdit->setText(QString::number(m_currentPage));
        return;
    }
    showPage(1);
    m_currentPage = 1;
    m_pageEdit->setText(QStringLiteral("1"));
}

void VisitorLogingQueryWidget::onclickedLastPage()
{
    if (m_totalPages < 1) {
        m_pageEdit->setText(QString::number(m_currentPage));
        return;
    }
    showPage(m_totalPages);
    m_currentPage = m_totalPages;
    m_pageEdit->setText(QString::number(m_currentPage));
}

void VisitorLogingQueryWidget::onclickedNextPage()
{
    const int p = qMin(m_currentPage + 1, m_totalPages);
    if (p >= 1 && p <= m_totalPages) {
        showPage(p);
        m_currentPage = p;
    }
    m_pageEdit->setText(QString::number(m_currentPage));
}

void VisitorLogingQueryWidget::onclickedPrevPage()
{
    const int p = qMax(1, m_currentPage - 1);
    if (p <= m_totalPages) {
        showPage(p);
        m_currentPage = p;
    }
    m_pageEdit->setText(QString::number(m_currentPage));
}

void VisitorLogingQueryWidget::onclickedGotoPage()
{
    bool ok = false;
    int p = m_pageEdit->text().toInt(&ok);
    if (!ok)
        p = 0;
    if (p >= 1 && p <= m_totalPages) {
        showPage(p);
        m_currentPage = p;
        return;
    }
    ZMessageBox::showMessage(tr("Invalid page num!"), ZMessageBox::Ok);
    m_pageEdit->setText(QString::number(m_currentPage));
}

QString VisitorLogingQueryWidget::chooseFile()
{
    const QString suggested = QDir(ProgramDir::path())
                                  .filePath(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    if (m_chooser)
        return m_chooser(suggested);
    return ::FileChooser::saveFileName(this, tr("Save File"), suggested, QStringLiteral("Save Excel Files (*.xlsx)"),
                                    QFileDialog::DontUseNativeDialog);
}

void VisitorLogingQueryWidget::exportRows(int count, const std::function<VisitSheetExport::Row(int)>& rowAt, bool all)
{
    const QString chosen = chooseFile();
    if (chosen.isEmpty())
        return;
    QString error;
    if (!VisitSheetExport::write(AlarmSheetExport::withExtension(chosen), count, rowAt, all, &error)) {
        ZMessageBox::showMessage(error, ZMessageBox::Ok);
        return;
    }
    ZMessageBox::showMessage(tr("Succeed to export!"), ZMessageBox::Ok);
}

void VisitorLogingQueryWidget::onclickedExportAll()
{
    QMutexLocker lock(&m_lock);
    const int count = static_cast<int>(m_results.size());
    lock.unlock();
    exportRows(count, [this](int i) { return VisitSheetExport::rowOf(i, m_results[static_cast<size_t>(i)]); }, true);
}

void VisitorLogingQueryWidget::onclickedExportPage()
{
    exportRows(m_table->rowCount(), [this](int r) {
        auto text = [this, r](int c) {
            const QTableWidgetItem* item = m_table->item(r, c);
            return item ? item->text() : QString();
        };
        VisitSheetExport::Row row;
        row.number = text(0).toDouble();
        row.name = text(1);
        const QTableWidgetItem* reason = m_table->item(r, 2);
        row.reason = PassReason::exportText(reason ? reason->data(Qt::UserRole).toInt() : 0);
        row.time = text(3);
        row.detail = text(4);
        return row;
    }, false);
}

void VisitorLogingQueryWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

void VisitorLogingQueryWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const double shares[5] = {0.1, 0.1, 0.1, 0.2, 0.5};
    for (int c = 0; c < 5; ++c)
        m_table->setColumnWidth(c, static_cast<int>(std::ceil(w * shares[c])));
}
