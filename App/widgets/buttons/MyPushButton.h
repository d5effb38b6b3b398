#pragma once

#include <QPushButton>

// The face-device SDK's access record; the button stores a pointer to it and copies it whole,
// reading none of its fields, so the complete type is needed only where getData is called.
struct Mrl_RecordInfo;

// A text button with a grey rounded border that turns green on hover, carrying an id and a
// caller's record (the "Detail" button of the gate-guard query table).
class MyPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit MyPushButton(const QString& text, QWidget* parent = nullptr);

    // Keeps both; the record is not owned and must outlive the button.
    void setData(int id, Mrl_RecordInfo* record)
    {
        m_id = id;
        m_record = record;
    }
    // Copies the id and the whole record out; without a record, out is left unchanged.
    template <typename Record = Mrl_RecordInfo>
    void getData(int& id, Record& out) const
    {
        id = m_id;
        if (m_record)
            out = *reinterpret_cast<const Record*>(m_record);
    }

private:
    int m_id = 0;
    Mrl_RecordInfo* m_record = nullptr;
};
