#include "FaceHistoryByCondition.h"

#include "CCommon.h"
#include "FaceStyles.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegExpValidator>

FaceHistoryByCondition::FaceHistoryByCondition(QWidget* parent) : QWidget(parent)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    setFont(font);
    auto choice = [this](const QStringList& items) {
        auto* box = new QComboBox(this);
        box->addItem(QString());
        box->addItems(items);
        box->setStyleSheet(facestyle::comboStyle());
        return box;
    };
    m_name = new QLineEdit(this);
    m_sex = choice({tr("Female"), tr("Male")});
    m_ageFrom = new QLineEdit(this);
    m_ageTo = new QLineEdit(this);
    for (QLineEdit* age : {m_ageFrom, m_ageTo}) {
        age->setFixedSize(50, 22);
        age->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$")), age));
    }
    m_idType = choice({tr("ID Card"), tr("Passport"), tr("Officers Card"), tr("Army Identity Card")});
    m_idNumber = new QLineEdit(this);
    m_idNumber->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[A-Za-z0-9]+$")), m_idNumber));
    m_glasses = choice({tr("Without Glasses"), tr("Wear Glasses")});
    m_skin = choice({tr("Yellow"), tr("Black"), tr("White")});
    m_mustache = choice({tr("Without Mustache"), tr("With Mustache")});

    auto* grid = new QGridLayout(this);
    grid->setSpacing(15);
    grid->setContentsMargins(0, 5, 10, 20);
    const QString labels[] = {tr("Name"), tr("Sex"), tr("Age"), tr("ID Type"), tr("ID Number"), tr("Eyes"),
                              tr("SkinColor"), tr("Mustache")};
    QWidget* controls[] = {m_name, m_sex, nullptr, m_idType, m_idNumber, m_glasses, m_skin, m_mustache};
    for (int row = 0; row < 8; ++row) {
        auto* label = new QLabel(labels[row], this);
        label->setFont(font);
        label->setAlignment(row == 4 ? Qt::AlignRight : Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, row, 0);
        if (controls[row])
            grid->addWidget(controls[row], row, 1, 1, 3);
    }
    grid->addWidget(m_ageFrom, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral(" - "), this), 2, 2);
    grid->addWidget(m_ageTo, 2, 3);
}

void FaceHistoryByCondition::fillCondition(Kelmar_FACE_SEARCH_COND* c)
{
    if (!c)
        return;
    if (!m_name->text().isEmpty())
        CCommon::ToGbk(m_name->text(), c->szName, sizeof c->szName);
    c->nSex = m_sex->currentIndex();
    if (!m_ageFrom->text().isEmpty() || !m_ageTo->text().isEmpty()) {
        if (m_ageFrom->text().isEmpty())
            m_ageFrom->setText(QStringLiteral("0"));
        const int from = m_ageFrom->text().toInt();
        if (m_ageTo->text().isEmpty() || m_ageTo->text().toInt() < from)
            m_ageTo->setText(QString::number(from + 20));
        c->nAgeFrom = from;
        c->nAgeTo = m_ageTo->text().toInt();
    }
    if (!m_idType->currentText().isEmpty())
        CCommon::ToGbk(m_idType->currentText(), c->szIdType, sizeof c->szIdType);
    if (!m_idNumber->text().isEmpty())
        CCommon::ToGbk(m_idNumber->text(), c->szIdNumber, sizeof c->szIdNumber);
    c->nMustache = m_mustache->currentIndex();
    c->nSkinColor = m_skin->currentIndex();
}

void FaceHistoryByCondition::resetCondition()
{
    m_name->clear();
    m_ageFrom->clear();
    m_ageTo->clear();
    m_idNumber->clear();
    for (QComboBox* box : {m_sex, m_idType, m_glasses, m_skin, m_mustache})
        box->setCurrentIndex(0);
}
