#pragma once

#include <QString>

class QImage;

// The person photos: "<program folder>/facedb/<personId>.jpg", nowhere else. A stored path
// is shown only when it resolves to a file inside that folder.
namespace FacePhotoStore {

QString folder();
QString pathFor(int personId);
// Writes the picture through a temporary name, then renames it; false when it could not be
// written (the folder is created when missing).
bool save(const QImage& image, int personId);
// The path to show for a stored path: the canonical file when it lies inside the photo
// folder and is not a link, else empty (the caller shows the default picture).
QString shownPath(const QString& stored);
// The same rule for any root folder (capture pictures under the store root).
QString insideRoot(const QString& path, const QString& root);

} // namespace FacePhotoStore
