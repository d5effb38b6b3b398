#pragma once

#include "KelmarFaceRecords.h"

#include <QTableWidget>

// The result index of a row, carried by the row's video button as its user data with id 0;
// the button owns it and deletes it with itself.
class MyUserData : public QObjectUserData
{
public:
    static constexpr uint kId = 0;

    explicit MyUserData(int index) : m_index(index) {}
    int index() const { return m_index; }

    // The user data of a row's video button, or null when it carries none.
    static const MyUserData* of(const QObject* button);
    static void attach(QObject* button, int index);

private:
    int m_index;
};

// The list view's table: one row per face record (index, time, library, channel, name,
// similarity, temperature) and a button that plays the record's video.
class CompareInfoTable : public QTableWidget
{
    Q_OBJECT

public:
    explicit CompareInfoTable(QWidget* parent = nullptr);

    void addResultRow(int index, const Kelmar_FACE_RESULT* record);

signals:
    void signalShowAlarmVideo(int index);

public slots:
    void slotShowAssociatedVideo();

protected:
    void resizeEvent(QResizeEvent* event) override;
};
