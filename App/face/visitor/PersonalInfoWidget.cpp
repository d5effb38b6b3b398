#include "PersonalInfoWidget.h"

#include "visitor/VisitorRecords.h"

#include <QGridLayout>
#include <QLabel>
#include <QTextEdit>

namespace {

QLabel* caption(const QString& text, int width, Qt::Alignment align, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFixedSize(width, 20);
    label->setAlignment(align);
    return label;
}

QLabel* value(int width, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFixedSize(width, 20);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

PersonalInfoWidget::PersonalInfoWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("personinfowidget"));
    setStyleSheet(QStringLiteral("QWidget#personinfowidget{background-color:gray;border-style:solid;border-width:1px;"
                                 "border-color:#dce4eb;}"));
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    m_name = value(100, this);
    m_sex = value(80, this);
    m_type = value(160, this);
    m_company = value(160, this);
    m_memo = new QTextEdit(this);
    m_memo->setFixedSize(200, 60);
    m_memo->setAcceptRichText(false);
    m_memo->setReadOnly(true);
    m_grid = new QGridLayout(this);
    m_grid->setSpacing(5);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->addWidget(caption(tr("Name:"), 80, right, this), 0, 0);
    m_grid->addWidget(m_name, 0, 1, 1, 2, Qt::AlignLeft);
    m_grid->addWidget(caption(tr("Sex:"), 40, right, this), 0, 2);
    m_grid->addWidget(m_sex, 0, 3, Qt::AlignLeft);
    m_grid->addWidget(caption(tr("Type:"), 80, right, this), 1, 0);
    m_grid->addWidget(m_type, 1, 1, 1, 4, Qt::AlignLeft);
    m_grid->addWidget(caption(tr("Company:"), 80, right, this), 2, 0);
    m_grid->addWidget(m_company, 2, 1, 1, 4, Qt::AlignLeft);
    m_grid->addWidget(caption(tr("Memo:"), 80, Qt::AlignRight | Qt::AlignTop, this), 3, 0);
    m_grid->addWidget(m_memo, 3, 1, 1, 4, Qt::AlignLeft);
}

QString PersonalInfoWidget::typeName(int type)
{
    switch (type) {
    case 1: return tr("ID");
    case 2: return tr("Passport");
    case 3: return tr("License");
    default: return QString();
    }
}

void PersonalInfoWidget::clearInfo()
{
    m_name->clear();
    m_sex->clear();
    m_type->clear();
    m_company->clear();
    m_memo->clear();
}

void PersonalInfoWidget::setPersonInfo(const PersonRecord* p)
{
    if (!p)
        return;
    m_name->setText(QString::fromUtf8(p->name));
    m_sex->setText(p->sex != 0 ? tr("Femal") : tr("Male"));
    const QString type = typeName(p->type);
    if (!type.isEmpty())
        m_type->setText(type);
    m_company->setText(QString::fromUtf8(p->company));
    m_memo->setPlainText(QString::fromUtf8(p->note));
}

void PersonalInfoWidget::setMemoText(const QString& text)
{
    m_memo->setPlainText(text);
}

QString PersonalInfoWidget::nameText() const { return m_name->text(); }
QString PersonalInfoWidget::sexText() const { return m_sex->text(); }
QString PersonalInfoWidget::typeText() const { return m_type->text(); }
QString PersonalInfoWidget::companyText() const { return m_company->text(); }
QString PersonalInfoWidget::memoText() const { return m_memo->toPlainText(); }
