#include "GuestTable.h"

#include "Picwindow.h"
#include "dialogs/ZMessageBox.h"
#include "visitor/SqlVisitorDatabase.h"

#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

namespace {
constexpr int kRowHeight = 40;
const double kColumnShares[6] = {0.057, 0.131, 0.075, 0.185, 0.396, 0.157};
} // namespace

GuestTable::GuestTable(QWidget* parent) : QTableWidget(parent)
{
    initTable();
}

void GuestTable::initTable()
{
    setColumnCount(6);
    setHorizontalHeaderLabels({tr("No."), tr("Name"), tr("Gender"), tr("ID"), tr("Address"), tr("Note")});
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setStyleSheet(QStringLiteral(
        "QHeaderView::section{background-color:#edf1f7;color:#4e7392;border-style:hidden; "
        "border-bottom-style:solid;border-bottom-width:1px;border-bottom-color:#c7d5e0;border-top-style:hidden;"
        "height:35px;}"));
    setStyleSheet(QStringLiteral("background-color: #edf1f7;border: 1px solid #c7d5e0;"));
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

int GuestTable::rowsPerPage() const
{
    return qMax(1, (height() - horizontalHeader()->height()) / kRowHeight);
}

void GuestTable::load(int org)
{
    m_persons.clear();
    SqlVisitorDatabase::instance()->getPersonsByOrg(m_persons, org);
}

void GuestTable::showOrg(int orgId)
{
    m_org = orgId;
    m_page = 0;
    load(orgId);
    fill(m_page);
}

void GuestTable::showBlackList()
{
    // The first page, while the page number stays: the next turn counts from it.
    load(-1);
    fill(0);
}

void GuestTable::showPage(bool reload)
{
    if (reload)
        load(m_org);
    fill(m_page);
}

void GuestTable::nextPage()
{
    ++m_page;
    const int last = m_persons.size() / rowsPerPage();
    if (m_page > last)
        m_page = last;
    showPage(true);
}

void GuestTable::prevPage()
{
    m_page = qMax(0, m_page - 1);
    showPage(true);
}

void GuestTable::fill(int page)
{
    clearContents();
    setRowCount(0);
    const int perPage = rowsPerPage();
    const int first = page * perPage;
    const int end = qMin(m_persons.size(), first + perPage);
    if (first >= end)
        return;
    setRowCount(end - first);
    for (int i = first; i < end; ++i) {
        const PersonRecord& p = m_persons.at(i);
        const QString texts[6] = {QString::number(i + 1),
                                  QString::fromUtf8(p.name),
                                  p.sex != 0 ? tr("Female") : tr("Male"),
                                  QString::fromUtf8(p.certificate),
                                  QString::fromUtf8(p.company),
                                  QString::fromUtf8(p.picturePath)};
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            item->setTextAlignment(Qt::AlignCenter);
            if (c == 1)
                item->setData(Qt::UserRole, p.personId);
            setItem(i - first, c, item);
        }
        setRowHeight(i - first, kRowHeight);
    }
}

int GuestTable::personIdAt(const QPoint& pos)
{
    QTableWidgetItem* hit = itemAt(pos);
    if (!hit) {
        ZMessageBox::showMessage(tr("No select!"), ZMessageBox::Ok);
        return -1;
    }
    QTableWidgetItem* nameItem = item(hit->row(), 1);
    return nameItem ? nameItem->data(Qt::UserRole).toInt() : -1;
}

void GuestTable::deleteAt(const QPoint& pos)
{
    const int personId = personIdAt(pos);
    if (personId < 0)
        return;
    SqlVisitorDatabase::instance()->deletePerson(personId);
    showPage(true);
}

Picwindow* GuestTable::lookPicAt(const QPoint& pos)
{
    const int personId = personIdAt(pos);
    if (personId < 0)
        return nullptr;
    PersonRecord record;
    record.personId = -1;
    record.sex = -1;
    record.org = -2;
    record.type = -1;
    SqlVisitorDatabase::instance()->getPerson(&record, personId);
    auto* window = new Picwindow(nullptr);
    window->loadPhoto(QString::fromUtf8(record.picturePath));
    window->show();
    return window;
}

void GuestTable::mousePressEvent(QMouseEvent* event)
{
    QTableWidget::mousePressEvent(event);
    if (event->button() != Qt::RightButton)
        return;
    const QPoint pos = event->pos();
    QMenu menu(this);
    QAction* del = menu.addAction(QIcon(QStringLiteral(":/resourceManage/delete_hover")), tr("Del"));
    QAction* look = menu.addAction(QIcon(QStringLiteral(":/deviceTree/play")), tr("Look Pic"));
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == del)
        deleteAt(pos);
    else if (chosen == look)
        lookPicAt(pos);
}

void GuestTable::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    for (int c = 0; c < 6; ++c)
        setColumnWidth(c, static_cast<int>(width() * kColumnShares[c]));
}
