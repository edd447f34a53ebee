#include "ui/export/ReplacingFile.h"

#include "ui/export/SheetCells.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace orbex::ui {

namespace {


} // namespace

ReplacingFile::ReplacingFile(const QString &destination)
{
    // A link is followed: the file it names is replaced, the link stays.
    const QFileInfo info(destination);
    m_destination = info.isSymLink() && info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QByteArray target = QFile::encodeName(m_destination);
    struct stat old {};
    const bool replacing = ::stat(target.constData(), &old) == 0;
    // A file the user may not write stays as it is, as writing into it would.
    if (replacing && ::access(target.constData(), W_OK) != 0)
        throw sheet::writeFailure(m_destination, sheet::diskReason(errno));

    // A hidden name of our own beside the destination: a rename within one
    // folder is atomic, and O_EXCL never takes over someone else's file.
    const QString folder = QFileInfo(m_destination).absolutePath();
    for (int attempt = 0;; ++attempt) {
        const QString name = QStringLiteral("/.~export-%1.tmp")
                                 .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        const QByteArray path = QFile::encodeName(folder + name);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_temporary = folder + name;
            if (replacing)
                ::fchmod(fd, old.st_mode & 07777);
            ::close(fd);
            return;
        }
        if (errno != EEXIST || attempt == 100)
            throw sheet::writeFailure(m_destination, sheet::diskReason(errno));
    }
}

ReplacingFile::~ReplacingFile()
{
    if (!m_committed)
        ::unlink(QFile::encodeName(m_temporary).constData());
}

void ReplacingFile::commit()
{
    const QByteArray temporary = QFile::encodeName(m_temporary);
    const int fd = ::open(temporary.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        throw sheet::writeFailure(m_destination, sheet::diskReason(error));
    }
    ::close(fd);
    if (std::rename(temporary.constData(), QFile::encodeName(m_destination).constData()) != 0)
        throw sheet::writeFailure(m_destination, sheet::diskReason(errno));
    m_committed = true;
}

} // namespace orbex::ui
