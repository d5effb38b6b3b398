#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

// An editable cell of the decoder node table: a label, and in edit mode a line edit in its
// place. A masked cell (the password) shows one mask character per character and never
// carries its text as a tool tip.
class NVDEditWidget : public QWidget
{
    Q_OBJECT

public:
    explicit NVDEditWidget(QWidget* parent = nullptr, bool masked = false);

    void setText(const QString& text);
    QString text() const;
    void setEditing(bool editing);
    bool isEditing() const { return m_editing; }
    QLabel* label() const { return m_label; }
    QLineEdit* lineEdit() const { return m_edit; }

public slots:
    void onSlotChangedEdit(const QString& text);

private:
    void show(const QString& text);

    QLabel* m_label = nullptr;
    QLineEdit* m_edit = nullptr;
    bool m_editing = false;
    bool m_masked = false;
};
