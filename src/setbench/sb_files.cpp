#include "sb_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString reason(int error_number)
{
    return QString::fromLocal8Bit(std::strerror(error_number));
}

// Writes every byte or fails; a short write is a failure, not a success.
bool write_all(int descriptor, const QByteArray& bytes)
{
    const char* next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(descriptor, next, static_cast<std::size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        next += written;
        left -= written;
    }
    return true;
}

}  // namespace

std::optional<QByteArray> read_small_file(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.read(SMALL_FILE_LIMIT);
}

bool save_file_atomically(const QString& path, const QByteArray& bytes, QString& error)
{
    QDir folder = QFileInfo(path).absoluteDir();
    if (!folder.exists() && !folder.mkpath(".")) {
        error = QStringLiteral("cannot create the folder %1").arg(folder.path());
        return false;
    }
    const QByteArray target = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    const QByteArray temporary =
        target + ".tmp" + QByteArray::number(QRandomGenerator::global()->generate(), 16);
    int descriptor = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        error = reason(errno);
        return false;
    }
    bool written = write_all(descriptor, bytes) && ::fsync(descriptor) == 0;
    int write_error = errno;
    bool closed = ::close(descriptor) == 0;
    if (!written || !closed) {
        error = reason(written ? errno : write_error);
        ::unlink(temporary.constData());
        return false;
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        error = reason(errno);
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}
