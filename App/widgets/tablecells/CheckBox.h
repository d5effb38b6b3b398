#pragma once

#include <QMap>
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QHBoxLayout;

// A check box cell that reports its row when the operator ticks it.
class CheckBox : public QWidget
{
    Q_OBJECT
public:
    // text is shown and, read as a number (0 otherwise), is the row id.
    explicit CheckBox(const QString& text, QWidget* parent = nullptr);

    Qt::CheckState checkState() const;
    void setCheckState(Qt::CheckState state);
    void setText(const QString& text);
    void setData(int key, const QVariant& value);
    QVariant data(int key) const { return m_data.value(key); }
    int rowId() const { return m_rowId; }
    QCheckBox* innerCheckBox() const { return m_checkBox; }

signals:
    void stateChanged(int rowId, bool state);

public slots:
    void stateChangedSlot(bool checked);

private:
    QCheckBox* m_checkBox = nullptr;
    QHBoxLayout* m_layout = nullptr;
    int m_rowId = 0;
    QMap<int, QVariant> m_data;
};
