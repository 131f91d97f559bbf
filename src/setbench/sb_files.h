// Whole small files: read with a size bound, replaced atomically.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

inline constexpr qint64 SMALL_FILE_LIMIT = 64 * 1024;  // bytes; more is not one of our files

// Empty when the file is missing or unreadable; at most SMALL_FILE_LIMIT bytes are read.
std::optional<QByteArray> read_small_file(const QString& path);

// Writes a temporary file beside the target, syncs it to disk and renames it over the target, so
// the old file stays whole when anything fails. Creates missing folders. On failure returns false and
// puts the reason in error.
bool save_file_atomically(const QString& path, const QByteArray& bytes, QString& error);
