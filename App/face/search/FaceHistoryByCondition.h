#pragma once

#include "KelmarFaceRecords.h"

#include <QWidget>

class QComboBox;
class QLineEdit;

// Search by person attributes: name, sex, age range, ID type and number, glasses, skin
// colour and moustache. Every choice's first item is empty: any value.
class FaceHistoryByCondition : public QWidget
{
    Q_OBJECT

public:
    explicit FaceHistoryByCondition(QWidget* parent = nullptr);

    // Writes the attribute fields into a zeroed condition (age fix-ups written back).
    void fillCondition(Kelmar_FACE_SEARCH_COND* condition);
    void resetCondition();

    QLineEdit* nameBox() const { return m_name; }
    QLineEdit* ageFromBox() const { return m_ageFrom; }
    QLineEdit* ageToBox() const { return m_ageTo; }
    QLineEdit* idNumberBox() const { return m_idNumber; }
    QComboBox* sexBox() const { return m_sex; }
    QComboBox* idTypeBox() const { return m_idType; }
    QComboBox* glassesBox() const { return m_glasses; }
    QComboBox* skinBox() const { return m_skin; }
    QComboBox* mustacheBox() const { return m_mustache; }

private:
    QLineEdit* m_name = nullptr;
    QLineEdit* m_ageFrom = nullptr;
    QLineEdit* m_ageTo = nullptr;
    QLineEdit* m_idNumber = nullptr;
    QComboBox* m_sex = nullptr;
    QComboBox* m_idType = nullptr;
    QComboBox* m_glasses = nullptr;
    QComboBox* m_skin = nullptr;
    QComboBox* m_mustache = nullptr;
};
