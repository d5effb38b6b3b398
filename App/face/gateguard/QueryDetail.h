#pragma once
// A record's detail: its captured picture, the person's name and IC number and up to three
// of the person's registered faces.
#include "MirelSDK.h"
#include "frames/ShadowPop.h"

class CPicLabel;
class QLabel;

class QueryDetail : public ShadowPop
{
    Q_OBJECT

public:
    static constexpr int kFaceBoxes = 3;

    explicit QueryDetail(QWidget* parent = nullptr);
    void showRecord(int deviceId, const Mrl_RecordInfo& record);

    CPicLabel* capturedPicture() const { return m_captured; }
    CPicLabel* facePicture(int i) const { return m_faces[i]; }
    QString nameText() const;
    QString icText() const;

protected:

private:
    CPicLabel* m_captured = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_ic = nullptr;
    CPicLabel* m_faces[kFaceBoxes] = {};
};
