// Checks of decoded pictures against ffmpeg's decode of the same sample: snapshot files read
// back, ffmpeg's per-picture checksums, and the conversion a snapshot file goes through.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

// The pixels of a 24-bit BMP, top row first, rows without padding; empty when unreadable.
QByteArray BmpPixels(const QString& path, int* width, int* height);
// Runs ffmpeg on the sample with the output arguments; its standard output, empty on failure.
QByteArray Ffmpeg(const QString& sample, const QStringList& output);
// The MD5 of each picture of the sample as `ffmpeg -f framemd5` reports it, in order.
QStringList FrameMd5(const QString& sample);
// The pixel format of the sample's video as ffprobe names it; empty on failure.
QString PixelFormat(const QString& sample);
// A 4:2:0 picture as a snapshot file holds it: 24-bit BGR, top row first.
QByteArray ToBgr(const uint8_t* i420, int width, int height);
QString Md5(const QByteArray& bytes);
// The index of ffmpeg's picture of the sample that the snapshot's pixels are, or -1; every
// one of ffmpeg's pictures is first checked against its framemd5 line (false when one fails).
bool FindSnapshotPicture(const QString& sample, const QByteArray& snapshotPixels, int width, int height, int* index);
