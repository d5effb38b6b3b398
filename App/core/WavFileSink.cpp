#include "WavFileSink.h"

#ifdef ORVANE_TEST_HOOKS

#include <QDir>
#include <QtEndian>

#include <cstring>

namespace {

// The canonical 44-byte header of a PCM WAV file; the sizes are patched at the end.
QByteArray wavHeader(int sampleRate, quint32 dataBytes)
{
    unsigned char h[44] = {};
    auto put32 = [&h](int at, quint32 v) {
        for (int i = 0; i < 4; ++i) {
            h[at + i] = static_cast<unsigned char>(v >> (8 * i));
        }
    };
    auto put16 = [&h](int at, quint16 v) {
        h[at] = static_cast<unsigned char>(v);
        h[at + 1] = static_cast<unsigned char>(v >> 8);
    };
    std::memcpy(h, "RIFF", 4);
    put32(4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(16, 16);                                   // format block size
    put16(20, 1);                                    // PCM
    put16(22, 1);                                    // mono
    put32(24, static_cast<quint32>(sampleRate));
    put32(28, static_cast<quint32>(sampleRate) * 2);  // bytes per second
    put16(32, 2);                                    // bytes per frame
    put16(34, 16);                                   // bits per sample
    std::memcpy(h + 36, "data", 4);
    put32(40, dataBytes);
    return QByteArray(reinterpret_cast<const char*>(h), sizeof(h));
}

}  // namespace

WavFileSink::WavFileSink(const QString& folder)
    : m_folder(folder)
{
}

WavFileSink::~WavFileSink()
{
    QMutexLocker lock(&m_lock);
    finishFile();
}

bool WavFileSink::begin(const QString& text, int sampleRate)
{
    QMutexLocker lock(&m_lock);
    finishFile();
    ++m_count;
    m_file.setFileName(QDir(m_folder).filePath(QStringLiteral("speech-%1.wav").arg(m_count, 3, 10, QLatin1Char('0'))));
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    m_text = text;
    m_dataBytes = 0;
    m_file.write(wavHeader(sampleRate, 0));
    return true;
}

void WavFileSink::write(const int16_t* samples, int count)
{
    QMutexLocker lock(&m_lock);
    if (!m_file.isOpen() || count <= 0) {
        return;
    }
    QByteArray bytes(count * 2, '\0');
    for (int i = 0; i < count; ++i) {
        qToLittleEndian<qint16>(samples[i], bytes.data() + 2 * i);
    }
    m_dataBytes += static_cast<quint32>(m_file.write(bytes));
}

void WavFileSink::end()
{
    QMutexLocker lock(&m_lock);
    finishFile();
}

void WavFileSink::finishFile()
{
    if (!m_file.isOpen()) {
        return;
    }
    quint32 sizes[2];
    qToLittleEndian<quint32>(36 + m_dataBytes, &sizes[0]);
    qToLittleEndian<quint32>(m_dataBytes, &sizes[1]);
    m_file.seek(4);
    m_file.write(reinterpret_cast<const char*>(&sizes[0]), 4);
    m_file.seek(40);
    m_file.write(reinterpret_cast<const char*>(&sizes[1]), 4);
    m_file.close();
    m_files.append(m_file.fileName());
    m_texts.append(m_text);
}

QStringList WavFileSink::files()
{
    QMutexLocker lock(&m_lock);
    return m_files;
}

QStringList WavFileSink::texts()
{
    QMutexLocker lock(&m_lock);
    return m_texts;
}

#endif  // ORVANE_TEST_HOOKS
