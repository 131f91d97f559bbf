// Tests that show windows take turns: keys sent to a window that has the focus go to whichever
// window holds it when they arrive, so two such tests at once could answer each other's dialogs.
#pragma once

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

class t_display_lock {
public:
    t_display_lock()
    {
        const QByteArray path = QFile::encodeName(QDir::tempPath() + "/korvanta-setbench-display.lock");
        descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (descriptor >= 0)
            ::flock(descriptor, LOCK_EX);
    }
    ~t_display_lock()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    t_display_lock(const t_display_lock&) = delete;
    t_display_lock& operator=(const t_display_lock&) = delete;

private:
    int descriptor = -1;
};
