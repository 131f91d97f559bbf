#include "sb_instance.h"

#include <QDir>
#include <QLocalSocket>
#include <QWidget>

namespace {

constexpr int CONNECT_TIMEOUT = 1000;  // milliseconds

QString runtime_folder()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::tempPath();
    return folder;
}

}  // namespace

t_single_instance::t_single_instance()
    : folder(runtime_folder()), lock(folder + QStringLiteral("/korvanta-setbench.lock"))
{
    lock.setStaleLockTime(0);  // a lock is stale only when its process is gone
}

bool t_single_instance::acquire()
{
    const QString socket_name = folder + QStringLiteral("/korvanta-setbench.socket");
    if (lock.tryLock(0)) {
        QLocalServer::removeServer(socket_name);
        server = std::make_unique<QLocalServer>();
        server->listen(socket_name);
        return true;
    }
    QLocalSocket socket;
    socket.connectToServer(socket_name);
    if (socket.waitForConnected(CONNECT_TIMEOUT)) {
        socket.write("show\n");
        socket.waitForBytesWritten(CONNECT_TIMEOUT);
    }
    return false;
}

void t_single_instance::raise_on_request(QWidget* window)
{
    if (!server)
        return;
    QObject::connect(server.get(), &QLocalServer::newConnection, window, [this, window] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            window->showNormal();
            window->raise();
            window->activateWindow();
        }
    });
}
