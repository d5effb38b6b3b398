#pragma once

#include <QWidget>

class QGridLayout;
class QLabel;
class QTextEdit;
struct PersonRecord;

// The matched person's fields in the match pane: name, sex, credential type, company and a
// memo box. Everything shows as plain text.
class PersonalInfoWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PersonalInfoWidget(QWidget* parent = nullptr);
    void clearInfo();
    void setPersonInfo(const PersonRecord* person);
    void setMemoText(const QString& text);

    QString nameText() const;
    QString sexText() const;
    QString typeText() const;
    QString companyText() const;
    QString memoText() const;
    // The credential word of a type as the person editor stores it (1 ID, 2 Passport,
    // 3 License); empty for another value.
    static QString typeName(int type);

private:
    QLabel* m_name = nullptr;
    QLabel* m_sex = nullptr;
    QLabel* m_type = nullptr;
    QLabel* m_company = nullptr;
    QTextEdit* m_memo = nullptr;
    QGridLayout* m_grid = nullptr;
};
