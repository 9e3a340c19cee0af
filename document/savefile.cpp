#include "savefile.h"
#include "savefile_p.h"

// What every platform shares. Each platform's half opens, writes, prepares
// and puts the new file in place: savefile_posix.cpp with the kernel's own
// calls, savefile_qt.cpp through QSaveFile elsewhere.

namespace {

SaveFileTestHooks &Hooks()
{
    static SaveFileTestHooks hooks;
    return hooks;
}

} // namespace

void SetSaveFileTestHooks(const SaveFileTestHooks &hooks)
{
    Hooks() = hooks;
}

const SaveFileTestHooks &CurrentSaveFileTestHooks()
{
    return Hooks();
}

bool SaveFile::fail(const FileError &error)
{
    if (!m_error.isError())
        m_error = error;
    cancel();
    return false;
}

bool SaveFile::failOutOfTurn()
{
    return fail(m_error.isError() ? m_error : MakeFileError(FileErrorKind::Other));
}

bool SaveFile::commit()
{
    return prepare(true) && putInPlace(true);
}

bool SaveFileBytes(const QString &path, QByteArrayView bytes, FileError *error)
{
    SaveFile file(path);
    if (file.open() && file.write(bytes) && file.commit())
        return true;
    return FailWith(error, file.error());
}
