#include "AccessRegisterWidget.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {

const char kFieldStyle[] = "border-style:solid;border-width:1px;border-color:#dce4eb;border-radius:1px;";
const char kChoiceStyle[] =
    "QComboBox{border:1px solid #dce4eb;}"
    "QComboBox::drop-down{background:transparent;border:none;}"
    "QComboBox::down-arrow{image:url(:/realCtrlBar/down_arrow1);}"
    "QComboBox::down-arrow:hover{image:url(:/realCtrlBar/down_arrow_hover1);}";
const char kButtonStyle[] =
    "QPushButton{border-style:solid;border-width:1px;border-color:#dce4eb;}QPushButton:hover{border-style:solid;"
    "border-width:1px;border-color:lightgreen;}QPushButton:pressed{border-style:solid;border-width:1px;"
    "border-color:blue;}";

} // namespace

AccessRegisterWidget::AccessRegisterWidget(QWidget* parent) : DraggableDialog(parent)
{
    buildFrame(tr("Manual pass register"), 482, 310);
    auto caption = [this](const QString& text, int x, int y, Qt::Alignment align) {
        auto* label = new QLabel(text, this);
        label->setFont(m_font);
        // 80 pixels, or the text's own width when longer (a right-aligned caption keeps its
        // right edge), so no caption is cut.
        const int width = qMax(80, label->fontMetrics().horizontalAdvance(text) + 4);
        label->setFixedSize(width, 20);
        label->setAlignment(align | Qt::AlignVCenter);
        label->move(align & Qt::AlignRight ? x + 80 - width : x, y);
        return label;
    };
    auto line = [this](int w, int x, int y) {
        auto* edit = new QLineEdit(this);
        edit->setFixedSize(w, 22);
        edit->move(x, y);
        edit->setStyleSheet(QString::fromLatin1(kFieldStyle));
        return edit;
    };
    auto text = [this](int w, int h, int x, int y) {
        auto* edit = new QTextEdit(this);
        edit->setAcceptRichText(false);
        edit->setFixedSize(w, h);
        edit->move(x, y);
        edit->setStyleSheet(QString::fromLatin1(kFieldStyle));
        return edit;
    };
    auto choice = [this](const QStringList& items, int w, int x, int y) {
        auto* box = new QComboBox(this);
        box->addItems(items);
        box->setFixedSize(w, 22);
        box->move(x, y);
        box->setStyleSheet(QString::fromLatin1(kChoiceStyle));
        return box;
    };
    caption(tr("Pass Reason:"), 30, 55, Qt::AlignRight);
    m_reason = choice({tr("Select"), tr("Artificial cognition"), tr("Foreign visitor")}, 120, 120, 55);
    m_memoCaption = caption(tr("Memo:"), 30, 90, Qt::AlignLeft);
    m_memo = text(422, 120, 30, 120);
    QLabel* visitorCaption = caption(tr("Visitor:"), 30, 90, Qt::AlignRight);
    m_visitor = line(100, 120, 90);
    QLabel* employeeCaption = caption(tr("Employee:"), 230, 90, Qt::AlignRight);
    m_employee = line(130, 320, 90);
    QLabel* certificateCaption = caption(tr("Certificate:"), 30, 125, Qt::AlignRight);
    m_certificate = choice({tr("ID Card"), tr("Passport"), tr("License")}, 100, 120, 125);
    QLabel* numberCaption = caption(tr("Number:"), 230, 125, Qt::AlignRight);
    m_number = line(130, 320, 125);
    QLabel* companyCaption = caption(tr("Company:"), 30, 155, Qt::AlignRight);
    m_company = line(330, 120, 155);
    QLabel* reasonCaption = caption(tr("Visit reason:"), 30, 190, Qt::AlignRight);
    m_visitReason = text(330, 50, 120, 190);
    m_visitorRows = {visitorCaption,  m_visitor, employeeCaption, m_employee, certificateCaption, m_certificate,
                     numberCaption,   m_number,  companyCaption,  m_company,  reasonCaption,      m_visitReason};
    m_memoCaption->hide();
    m_memo->hide();
    for (QWidget* w : m_visitorRows)
        w->hide();

    m_cancel = new QPushButton(tr("Cancel"), this);
    m_ok = new QPushButton(tr("Ok"), this);
    m_cancel->setGeometry(482 / 2 - 65 - 10, 260, 65, 23);
    m_ok->setGeometry(482 / 2 - 65 - 10 + 65 + 20, 260, 65, 23);
    m_cancel->setStyleSheet(QString::fromLatin1(kButtonStyle));
    m_ok->setStyleSheet(QString::fromLatin1(kButtonStyle));
    connect(m_cancel, &QPushButton::clicked, this, &AccessRegisterWidget::cancelSlot);
    connect(m_ok, &QPushButton::clicked, this, &AccessRegisterWidget::okSlot);
    connect(m_reason, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &AccessRegisterWidget::currentIndexChangedSlot);
}

QList<QLineEdit*> AccessRegisterWidget::lineFields() const
{
    return {m_visitor, m_employee, m_number, m_company};
}

void AccessRegisterWidget::currentIndexChangedSlot(int index)
{
    m_memoCaption->setVisible(index == 1);
    m_memo->setVisible(index == 1);
    for (QWidget* w : m_visitorRows)
        w->setVisible(index == 2);
}

void AccessRegisterWidget::reset()
{
    hide();
    m_reason->setCurrentIndex(0);
    m_certificate->setCurrentIndex(0);
    currentIndexChangedSlot(0);
    for (QLineEdit* edit : lineFields())
        edit->clear();
    m_memo->clear();
    m_visitReason->clear();
}

void AccessRegisterWidget::okSlot()
{
    emit passSignal();
    reset();
}

void AccessRegisterWidget::cancelSlot()
{
    reset();
}
