#pragma once
// Lets a test's table carry how a screen's last upload ended.

#include "ui/utils/core/document_uploads.h"

#include <QMetaType>

#include <optional>

Q_DECLARE_METATYPE(std::optional<lumeno::UploadEnd>)
