// Lines written once per picture or stream record: off unless the file log's debug setting
// turns the category on, so a picture costs no formatting and no log write by default.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPicture)
