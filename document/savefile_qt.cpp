// The writer where there is no POSIX system: Qt's own safe writer
// (QSaveFile), with less precise reasons.

#include "savebatch.h"
#include "savefile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace {

FileError FromSaveFile(const QSaveFile &file)
{
    const FileErrorKind kind = file.error() == QFileDevice::PermissionsError
        ? FileErrorKind::PermissionDenied
        : FileErrorKind::Other;
    return FileError{kind, file.errorString()};
}

// The file a path leads to once its symbolic links are followed; the path
// itself when it is no link.
QString FollowLinks(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 64 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

// A refusal that needs no system call: see the class comment.
FileError CheckTarget(const QFileInfo &target)
{
    if (!target.exists())
        return {};
    if (target.isDir())
        return MakeFileError(FileErrorKind::IsFolder);
    if (!target.isFile())
        return MakeFileError(FileErrorKind::NotRegularFile);
    constexpr QFile::Permissions AnyWrite = QFile::WriteOwner | QFile::WriteGroup
        | QFile::WriteOther;
    if (!(target.permissions() & AnyWrite))
        return MakeFileError(FileErrorKind::ReadOnly);
    return {};
}

// Without device and inode numbers, a file is known by its path with every
// link followed.
FileIdentity IdentityByPath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    FileIdentity identity;
    identity.kind = FileIdentity::New;
    identity.name = canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    return identity;
}

} // namespace

struct SaveFile::Work
{
    explicit Work(const QString &path)
        : file(path)
    {
    }

    QString target;
    QSaveFile file;
    bool prepared = false;
};

// Beside Work, which they make and destroy.
SaveFile::SaveFile(const QString &path)
    : m_path(path)
{
}

SaveFile::~SaveFile()
{
    cancel();
}

bool WriteStandardOutput(QByteArrayView bytes, FileError *error)
{
    if (std::fwrite(bytes.data(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size())
        || std::fflush(stdout) != 0) {
        return FailWith(error, MakeFileError(FileErrorKind::Other));
    }
    return true;
}

bool SaveFile::open()
{
    cancel();
    if (m_path.isEmpty())
        return fail(MakeFileError(FileErrorKind::NoFileName));
    const QString target = FollowLinks(m_path);
    if (const FileError refusal = CheckTarget(QFileInfo(target)); refusal.isError())
        return fail(refusal);
    m_target = IdentityByPath(target);
    m_work = std::make_unique<Work>(target);
    m_work->target = target;
    // Unbuffered, so that a short write (a full disk) shows up in write().
    if (!m_work->file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(FromSaveFile(m_work->file));
    return true;
}

bool SaveFile::write(QByteArrayView bytes)
{
    if (!m_work || m_work->prepared)
        return failOutOfTurn();
    QSaveFile &file = m_work->file;
    if (file.write(bytes.data(), bytes.size()) != bytes.size())
        return fail(file.error() != QFileDevice::NoError ? FromSaveFile(file)
                                                         : MakeFileError(FileErrorKind::NoSpace));
    return true;
}

bool SaveFile::prepare(bool sync)
{
    Q_UNUSED(sync); // QSaveFile syncs in commit()
    if (!m_work || m_work->prepared)
        return failOutOfTurn();
    m_work->prepared = true;
    return true;
}

bool SaveFile::putInPlace(bool)
{
    // QSaveFile flushes the file it renames; it offers no flush of the
    // folder's entry.
    if (!m_work || !m_work->prepared)
        return failOutOfTurn();
    if (!m_work->file.commit())
        return fail(FromSaveFile(m_work->file));
    m_work.reset();
    return true;
}

void SaveFile::cancel()
{
    if (m_work) {
        m_work->file.cancelWriting();
        m_work.reset();
    }
}

namespace {

// The file's bytes (its first count, where count is not negative), when it
// holds at most sizeLimit.
bool ReadStart(const QString &path, QByteArray *bytes, qint64 sizeLimit, qint64 count)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > sizeLimit)
        return false;
    *bytes = count < 0 ? file.readAll() : file.read(count);
    return file.error() == QFileDevice::NoError;
}

} // namespace

bool SaveFile::readTarget(QByteArray *bytes, qint64 sizeLimit, qint64 count) const
{
    return m_work && ReadStart(m_work->target, bytes, sizeLimit, count);
}

FileIdentity WriteTargetOf(const QString &path, QByteArray *content, qint64 contentLimit,
                           qint64 contentCount)
{
    if (content)
        content->clear();
    if (path.isEmpty())
        return {};
    const QString target = FollowLinks(path);
    if (content && !ReadStart(target, content, contentLimit, contentCount))
        content->clear();
    return IdentityByPath(target);
}

FileIdentity FileIdentityOf(const QString &path)
{
    return path.isEmpty() || !QFileInfo::exists(path) ? FileIdentity() : IdentityByPath(path);
}

// QSaveFile flushes each file as it puts it in place: a batch is a run of
// single saves.
struct SaveBatch::Work
{
};

SaveBatch::SaveBatch()
    : m_work(std::make_unique<Work>())
{
}

SaveBatch::~SaveBatch()
{
    finish();
}

bool SaveBatch::add(SaveFile &file)
{
    return file.prepare(false);
}

void SaveBatch::flush() {}

bool SaveBatch::putInPlace(SaveFile &file)
{
    return file.putInPlace(false);
}

void SaveBatch::finish() {}

int SaveBatchCapacity()
{
    return 256;
}
