#include "PictureLog.h"

Q_LOGGING_CATEGORY(lcPicture, "orvane.picture", QtInfoMsg)
