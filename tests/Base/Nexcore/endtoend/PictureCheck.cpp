/*
 * Finds which of ffmpeg's decoded pictures a snapshot shows by comparing MD5 sums of BGR pixels.
 * The sample is decoded to raw 4:2:0 pictures, each is checked against its framemd5 line and
 * converted with swscale, and the snapshot's sum is looked up among the results. BmpPixels brings
 * a snapshot file into the same layout, because a single padding byte or a flipped row order would
 * change the sum. The ffmpeg and ffprobe programs must be installed; a failed run shows as an
 * empty result.
 */
#include "PictureCheck.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>

#include <map>
#include <mutex>

extern "C" {
#include <libswscale/swscale.h>
}

QByteArray BmpPixels(const QString& path, int* width, int* height)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bmp = file.readAll();
    // The file header takes 14 bytes and the info header 40, so with 54 bytes present every fixed
    // offset read below, up to 29, lies inside the data.
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M')
        return {};
    // Each byte is made unsigned before it is shifted, since a signed char of 0x80 or more would
    // spread its sign over the higher bytes. The bytes 40 01 00 00 give 0x140, which is 320.
    auto le32 = [&](int at) {
        return static_cast<int32_t>(static_cast<uint8_t>(bmp[at]) | static_cast<uint8_t>(bmp[at + 1]) << 8 |
                                    static_cast<uint8_t>(bmp[at + 2]) << 16 |
                                    static_cast<uint32_t>(static_cast<uint8_t>(bmp[at + 3])) << 24);
    };
    const int offset = le32(10);
    *width = le32(18);
    const int rawHeight = le32(22);
    *height = rawHeight < 0 ? -rawHeight : rawHeight;
    const int bits = static_cast<uint8_t>(bmp[28]) | static_cast<uint8_t>(bmp[29]) << 8;
    if (bits != 24)
        return {};
    // BMP rows are padded to a multiple of four bytes: a width of 321 needs 963 bytes and is
    // stored in 964, while 320 needs 960 and gets no padding.
    const int stride = (*width * 3 + 3) & ~3;
    if (bmp.size() < offset + stride * *height)
        return {};
    QByteArray pixels;
    for (int row = 0; row < *height; ++row) {
        const int source = rawHeight < 0 ? row : *height - 1 - row;  // bottom-up unless negative
        pixels.append(bmp.constData() + offset + source * stride, *width * 3);
    }
    return pixels;
}

QByteArray Ffmpeg(const QString& sample, const QStringList& output)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"),
                                                       QStringLiteral("-loglevel"), QStringLiteral("error"),
                                                       QStringLiteral("-i"), sample} +
                                               output);
    // waitForFinished also returns false when the program could not be started. While waiting it
    // drains the pipes into QProcess's buffer, so a large raw video does not block ffmpeg.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return {};
    return ffmpeg.readAllStandardOutput();
}

QStringList FrameMd5(const QString& sample)
{
    QStringList sums;
    const QByteArray out = Ffmpeg(sample, {QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                                           QStringLiteral("-f"), QStringLiteral("framemd5"), QStringLiteral("-")});
    for (const QByteArray& line : out.split('\n')) {
        // Header lines of framemd5 start with '#'; in the others the checksum is the last
        // comma-separated field.
        if (!line.isEmpty() && !line.startsWith('#'))
            sums << QString::fromLatin1(line.split(',').last().trimmed());
    }
    return sums;
}

QString PixelFormat(const QString& sample)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                   QStringLiteral("v:0"), QStringLiteral("-show_entries"), QStringLiteral("stream=pix_fmt"),
                   QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1:nokey=1"), sample});
    if (!ffprobe.waitForFinished(60000) || ffprobe.exitCode() != 0)
        return {};
    return QString::fromLatin1(ffprobe.readAllStandardOutput().trimmed());
}

QByteArray ToBgr(const uint8_t* i420, int width, int height)
{
    QByteArray bgr(width * height * 3, '\0');
    // The size stays the same and only the format changes. The accurate and bit-exact flags matter
    // because the result is compared by MD5, where one differently rounded value is a mismatch.
    SwsContext* sws = sws_getContext(width, height, AV_PIX_FMT_YUV420P, width, height, AV_PIX_FMT_BGR24,
                                     SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
    if (!sws)
        return {};
    // At 320x240 the luma plane takes 76800 bytes, so the chroma planes of 19200 bytes each start
    // at 76800 and 96000. Width and height must be even for this layout.
    const uint8_t* src[3] = {i420, i420 + width * height, i420 + width * height * 5 / 4};
    const int srcStride[3] = {width, width / 2, width / 2};
    uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(bgr.data())};
    const int dstStride[1] = {width * 3};
    sws_scale(sws, src, srcStride, 0, height, dst, dstStride);
    sws_freeContext(sws);
    return bgr;
}

QString Md5(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}


namespace {

// The checksums of ffmpeg's pictures of one sample in the snapshots' form, empty when one of
// them failed its framemd5 line.
QStringList SnapshotChecksums(const QString& sample, int width, int height)
{
    const QStringList reference = FrameMd5(sample);
    const QByteArray pictures = Ffmpeg(sample, {QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                                                QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-")});
    const int pictureBytes = width * height * 3 / 2;
    // The raw output must hold exactly one picture per checksum line: at 320x240 that is 115200
    // bytes each, so 25 lines need 2880000 bytes.
    if (reference.isEmpty() || pictures.size() != reference.size() * pictureBytes)
        return {};
    QStringList checksums;
    for (int k = 0; k < reference.size(); ++k) {
        const QByteArray picture = pictures.mid(k * pictureBytes, pictureBytes);
        if (Md5(picture) != reference[k])
            return {};
        checksums << Md5(ToBgr(reinterpret_cast<const uint8_t*>(picture.constData()), width, height));
    }
    return checksums;
}

} // namespace

bool FindSnapshotPicture(const QString& sample, const QByteArray& snapshotPixels, int width, int height, int* index)
{
    *index = -1;
    // A test reads the window many times while the stream moves on: ffmpeg decodes each sample
    // (known by its bytes, not its name) once, so that on a busy machine the reading keeps up
    // with the stream instead of missing its pictures.
    QFile file(sample);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString key = Md5(file.readAll()) + QStringLiteral("/%1x%2").arg(width).arg(height);
    static std::mutex mutex;
    static std::map<QString, QStringList> known;
    QStringList checksums;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = known.find(key);
        if (it != known.end())
            checksums = it->second;
    }
    // Decoding runs without the lock, so two threads may both decode a new sample; they then store
    // the same list. A failure is not stored, and the next call tries again.
    if (checksums.isEmpty()) {
        checksums = SnapshotChecksums(sample, width, height);
        if (checksums.isEmpty())
            return false;
        std::lock_guard<std::mutex> lock(mutex);
        known[key] = checksums;
    }
    *index = checksums.lastIndexOf(Md5(snapshotPixels));
    // True means the reference was usable, not that a picture matched: the index may still be -1.
    // Among identical pictures the last one is reported.
    return true;
}
