#include "CompareInfoTable.h"

#include "FaceRecordText.h"
#include "FaceStyles.h"
#include "tablecells/ZHeaderView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>

// Qt keeps the object user data for compatibility only; this table still carries its index
// that way, so the deprecation is silenced here and nowhere else.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
const MyUserData* MyUserData::of(const QObject* button)
{
    return button ? dynamic_cast<const MyUserData*>(button->userData(kId)) : nullptr;
}

void MyUserData::attach(QObject* button, int index)
{
    button->setUserData(kId, new MyUserData(index));
}
QT_WARNING_POP

CompareInfoTable::CompareInfoTable(QWidget* parent) : QTableWidget(parent)
{
    setColumnCount(8);
    setRowCount(0);
    auto* header = new ZHeaderView(Qt::Horizontal, this);
    setHorizontalHeader(header);
    header->setStretchLastSection(true);
    header->setHighlightSections(false);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setCascadingSectionResizes(true);
    setHorizontalHeaderLabels({tr("Index"), tr("Detect Time"), tr("FaceLib"), tr("Device Channel"), tr("Person Name"),
                               tr("Similarity"), tr("Temperature"), tr("Associated Video")});
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(35);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setFocusPolicy(Qt::NoFocus);
    setAlternatingRowColors(true);
    setStyleSheet(QStringLiteral("QTableView::Item{alternate-background-color:#eeeff1;selection-background-color:#e1ffe1;}"));
    setFont(facestyle::pageFont());
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    verticalScrollBar()->setStyleSheet(facestyle::scrollBarStyle(true));
}

void CompareInfoTable::addResultRow(int index, const Kelmar_FACE_RESULT* r)
{
    if (!r)
        return;
    const int row = rowCount();
    insertRow(row);
    auto* first = new QTableWidgetItem(QString::number(index + 1));
    first->setData(Qt::UserRole, facetext::utf8(r->szPersonKey));
    setItem(row, 0, first);
    setItem(row, 1, new QTableWidgetItem(facetext::detectTime(*r)));
    setItem(row, 2, new QTableWidgetItem(facetext::gbk(r->szFaceLibName)));
    setItem(row, 3, new QTableWidgetItem(QString::number(r->nChannel + 1)));
    setItem(row, 4, new QTableWidgetItem(facetext::gbk(r->szPersonName)));
    setItem(row, 5, new QTableWidgetItem(QString::number(r->nSimilarity)));
    setItem(row, 6, new QTableWidgetItem(facetext::temperature(r->nTemperature)));
    auto* button = new QPushButton;
    MyUserData::attach(button, index);
    button->setStyleSheet(QStringLiteral("QPushButton{border-style:hidden;image:url(:/compare/video)}"));
    connect(button, &QPushButton::clicked, this, &CompareInfoTable::slotShowAssociatedVideo);
    auto* cell = new QWidget;
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    layout->addWidget(button);
    setCellWidget(row, 7, cell);
    for (int c = 0; c < 7; ++c)
        item(row, c)->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
}

void CompareInfoTable::slotShowAssociatedVideo()
{
    auto* button = qobject_cast<QPushButton*>(sender());
    if (!button)
        return;
    if (const MyUserData* data = MyUserData::of(button))
        emit signalShowAlarmVideo(data->index());
}

void CompareInfoTable::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    const int w = width();
    setColumnWidth(0, 80);
    setColumnWidth(1, (4 * w - 320) / 17);
    setColumnWidth(2, (3 * w - 240) / 17);
    for (int c = 3; c < 8; ++c)
        setColumnWidth(c, (2 * w - 160) / 17);
}
