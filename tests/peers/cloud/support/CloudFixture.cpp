#include "CloudFixture.h"

#include <QJsonArray>

namespace cloudtest {

namespace {

QJsonObject Entry(const QString& nodeType, const QString& name, const QString& iotId, const QString& category,
                  int status, const QString& product = QString())
{
    return QJsonObject{{"nodeType", nodeType}, {"deviceName", name},      {"iotId", iotId},
                       {"categoryName", category}, {"productName", product}, {"status", status}};
}

QJsonArray Recordings(int count, int64_t base)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{{"FileName", QStringLiteral("rec-%1.mp4").arg(i + 1)},
                                {"BeginTime", static_cast<qint64>(base + i * 100)},
                                {"EndTime", static_cast<qint64>(base + i * 100 + 60)},
                                {"Size", 1048576.0 * (i + 1)},
                                {"Type", i % 3}});
    return list;
}

QJsonObject SampleWithTone(const CloudTestBed& bed, int channel)
{
    return QJsonObject{{"file", bed.samplePath()}, {"fps", 25}, {"audio", TonePath(channel)}};
}

} // namespace

QString TonePath(int channel)
{
    return QStringLiteral(ORVANE_SIM_TONE_DIR "/tone_%1.ulaw").arg(channel);
}

QJsonObject MakeCloud(const CloudTestBed& bed)
{
    QJsonArray entries;
    // A channel entry before its recorder's own entry: the recorder is made from it.
    entries.append(Entry("DEVICE", "0020NVR000011", "iot-nvr-ch1", QStringLiteral("通道1"), 1));
    entries.append(Entry("GATEWAY", "0020NVR00001", "iot-nvr", QStringLiteral("录像机"), 1));
    for (int n = 2; n <= 300; ++n)
        entries.append(Entry("DEVICE", QStringLiteral("0020NVR00001%1").arg(n), QStringLiteral("iot-nvr-ch%1").arg(n),
                             QStringLiteral("通道%1").arg(n), 1));
    entries.append(Entry("DEVICE", "0010CAM00001", "iot-cam", QStringLiteral("前门"), 1, "Camera One"));
    entries.append(Entry("DEVICE", "0030BOX00001", "iot-box", "box", 1));
    entries.append(Entry("DEVICE", "0020NVR00001x7", "iot-bad", "bad", 1));
    entries.append(Entry("DEVICE", "0020NVR00001-3", "iot-bad2", "bad", 1));
    entries.append(Entry("GATEWAY", "0120NVR00002", "iot-nvr2", "Recorder Two", 3));
    entries.append(Entry("DEVICE", "0120NVR000021", "iot-nvr2-ch1", "one", 1));
    entries.append(Entry("DEVICE", "0120NVR000025", "iot-nvr2-ch5", "five", 1));

    QJsonArray accounts;
    accounts.append(QJsonObject{{"name", "alice"}, {"password", "s3cret"},
                                {"auth_codes", QJsonArray{"code-alice"}}, {"entries", entries}});
    accounts.append(QJsonObject{{"name", "busy"}, {"password", "x"}, {"login_answer", "500"}});
    accounts.append(QJsonObject{{"name", "nojson"}, {"password", "x"}, {"login_answer", "notjson"}});
    accounts.append(QJsonObject{{"name", "nocode"}, {"password", "x"}, {"login_answer", "missing"}});
    accounts.append(QJsonObject{{"name", "silent"}, {"password", "x"}, {"login_answer", "silent"}});
    accounts.append(QJsonObject{{"name", "forged"}, {"password", "x"}, {"auth_codes", QJsonArray{"code-forged"}},
                                {"issued_code", "not-a-kit-code"}});

    const QJsonObject properties{
        {"iot-nvr",
         QJsonObject{{"IPAddress", QJsonObject{{"value", "10.0.0.5"}}},
                     {"IpPort", QJsonObject{{"value", 8000}}},
                     {"AlarmChannelNum", QJsonObject{{"value", 4}}},
                     {"DevTimeZone ", QJsonObject{{"value", 13}}},
                     {"SubDeviceInfo",
                      QJsonObject{{"value", QJsonArray{QJsonObject{{"SubDeviceChannel", "0020NVR000015"},
                                                                   {"SubDeviceName", QStringLiteral("大门")},
                                                                   {"SubDeviceState", 3}},
                                                       QJsonObject{{"SubDeviceChannel", "0020NVR00001999"},
                                                                   {"SubDeviceName", "ghost"},
                                                                   {"SubDeviceState", 1}}}}}}}},
        {"iot-cam", QJsonObject{{"IPAddress", QJsonObject{{"value", "10.0.0.9"}}},
                                {"DevTimeZone", QJsonObject{{"value", 99}}}}},
        {"iot-nvr2", QJsonObject{{"IPAddress", QJsonObject{{"value", "10.0.0.7"}}}}}};

    const QJsonObject pictures{
        {"pic-both", QJsonObject{{"pictureUrl", bed.PictureUrl("pictures/full.jpg")},
                                 {"thumbUrl", bed.PictureUrl("pictures/thumb.jpg")}}},
        {"pic-thumb", QJsonObject{{"pictureUrl", ""}, {"thumbUrl", bed.PictureUrl("pictures/thumb.jpg")}}},
        {"pic-badfull", QJsonObject{{"pictureUrl", bed.PictureUrl("pictures/missing.jpg")},
                                    {"thumbUrl", bed.PictureUrl("pictures/thumb.jpg")}}},
        {"pic-http", QJsonObject{{"pictureUrl", QStringLiteral("http://127.0.0.1:%1/pictures/full.jpg").arg(bed.port())},
                                 {"thumbUrl", QStringLiteral("file:///etc/hostname")}}},
        {"pic-big", QJsonObject{{"pictureUrl", bed.PictureUrl("oversized")}, {"thumbUrl", ""}}},
        {"pic-slow", QJsonObject{{"pictureUrl", bed.PictureUrl("slow/full.jpg")}, {"thumbUrl", ""}}},
        // Signed addresses, as the platform hands them out: a signature in the query and a
        // reader's credentials in the user info, none of which may reach a log.
        {"pic-signed",
         QJsonObject{{"pictureUrl", QStringLiteral("https://reader:pw-SECRET@127.0.0.1:%1/pictures/full.jpg"
                                                   "?Expires=1767225600&Signature=SIG-SECRET%2Bx")
                                        .arg(bed.port())},
                     {"thumbUrl", bed.PictureUrl("pictures/thumb.jpg?Signature=THUMB-SECRET")}}}};

    return QJsonObject{
        {"accounts", accounts},
        {"properties", properties},
        {"default_sample", QJsonObject{{"file", bed.samplePath()}, {"fps", 25}}},
        {"samples", QJsonObject{{"iot-nvr-ch1", SampleWithTone(bed, 0)}, {"iot-nvr-ch2", SampleWithTone(bed, 1)}}},
        {"flag_every", 5},
        {"recordings", QJsonObject{{"iot-nvr-ch1", Recordings(25, kRecordBase)},
                                   {"iot-nvr-ch2", Recordings(10, kRecordBase)}}},
        {"alarm_state", QJsonObject{{"iot-nvr", QJsonArray{QJsonObject{{"Channel", 1}, {"State", true}},
                                                           QJsonObject{{"Channel", 2}, {"State", false}},
                                                           QJsonObject{{"Channel", 3}, {"State", true}},
                                                           QJsonObject{{"Channel", 65}, {"State", true}}}}}},
        {"pictures", pictures},
        {"nvr_events",
         QJsonObject{{"iot-nvr", QJsonArray{QJsonObject{{"eventId", "nvr-ev-1"},
                                                        {"iotId", "iot-nvr-ch3"},
                                                        {"eventPicId", ""},
                                                        {"eventData", QJsonObject{{"channel", 2}}},
                                                        {"eventTime", "2026-01-02 03:04:05"},
                                                        {"eventType", 10001}},
                                            QJsonObject{{"eventId", "nvr-ev-2"},
                                                        {"iotId", "iot-nvr-ch6"},
                                                        {"eventPicId", ""},
                                                        {"eventData", QJsonObject{{"channel", 5}}},
                                                        {"eventTime", "2026-01-02 03:04:06"},
                                                        {"eventType", 10006}}}}}}};
}

} // namespace cloudtest
