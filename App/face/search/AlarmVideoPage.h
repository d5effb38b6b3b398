#pragma once

#include "frames/ShadowPop.h"

#include <QPoint>

struct EventDBInfo;
class EventPlayWidget;
class QTextEdit;

// Plays the recording of a face record's camera around the record's time and says who was
// recognised. Playback stops however the dialog ends (close button or Escape).
class AlarmVideoPage : public ShadowPop
{
    Q_OBJECT

public:
    AlarmVideoPage();

    void setEventInfo(const EventDBInfo& record);

    EventPlayWidget* player() const { return m_player; }
    QTextEdit* textBox() const { return m_text; }

    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void stopPlayer();

    EventPlayWidget* m_player = nullptr;
    QTextEdit* m_text = nullptr;
};
