#pragma once

#include "fileerror.h"

#include <QByteArray>
#include <QString>

// Reads every byte of the regular file at path into *bytes. Anything else at
// the path (nothing, a folder, a FIFO or a device, where reading could block
// for ever or never end) is refused. On failure returns false, leaves *bytes
// untouched and gives the reason in *error.
//
// With a sizeLimit (in bytes; negative: none) a larger file is refused as
// MenuTooLarge before anything is read: the one reader with a limit is the
// menu file's. A file that does not fit in memory is OutOfMemory.
bool ReadFileBytes(const QString &path, QByteArray *bytes, FileError *error = nullptr,
                   qint64 sizeLimit = -1);
