#pragma once

#include <QWidget>

class CPicLabel;
class DEVICENOTICE;
class QLabel;

// One row of the match list: the person's library picture and the captured face, and seven
// lines of text (device, time, name, sex, similarity or stranger, temperature, ID).
class FaceMatchResult : public QWidget
{
    Q_OBJECT

public:
    explicit FaceMatchResult(QWidget* parent = nullptr);

    // Fills the row from a notice; known is false for a stranger. A notice without face
    // record leaves the row as it was.
    void setData(const DEVICENOTICE* notice, bool known);

    QString nameText() const;
    QString sexText() const;
    QString infoText() const;
    QString idText() const;
    QString deviceText() const;
    QString timeText() const;
    QString temperatureText() const;
    CPicLabel* libraryPicture() const { return m_library; }
    CPicLabel* capturePicture() const { return m_capture; }

private:
    CPicLabel* m_library = nullptr;
    CPicLabel* m_capture = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_sex = nullptr;
    QLabel* m_info = nullptr;
    QLabel* m_id = nullptr;
    QLabel* m_device = nullptr;
    QLabel* m_time = nullptr;
    QLabel* m_temperature = nullptr;
};
