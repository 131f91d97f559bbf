#include "sb_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    // QSaveFile writes a temporary file, syncs it and renames it over the target on commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}
