#pragma once

#include <QDateTime>
#include <QLineEdit>
#include <QString>

class QLabel;
class PushButton;
class ZLineEdit;

// The compact start/stop time field of the search forms. Clicking a field asks the owner to
// open the date-time popup; the owner writes the chosen value back with the setters.
class ZTimeEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit ZTimeEdit(QWidget* parent = nullptr);

    void setStartTime(const QDateTime& t);
    void setStopTime(const QDateTime& t);
    void getTime(QDateTime& start, QDateTime& stop) const;

    ZLineEdit* startField() const { return m_startEdit; }
    ZLineEdit* stopField() const { return m_stopEdit; }
    PushButton* clearButton() const { return m_clearButton; }

signals:
    void signalShowCalendar(int field);

private slots:
    void onSlotShowCalendar();
    void onSlotClear();

private:
    ZLineEdit* m_startEdit = nullptr;
    ZLineEdit* m_stopEdit = nullptr;
    QLabel* m_separator = nullptr;
    PushButton* m_clearButton = nullptr;
    QString m_startText;
    QString m_stopText;
};
