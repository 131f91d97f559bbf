// One configuration program at a time, whatever language its window title is in.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QString>
#include <memory>

class QWidget;

class t_single_instance {
public:
    // The lock and the socket live in $XDG_RUNTIME_DIR, or the temporary folder when that is unset.
    t_single_instance();
    // False when another instance holds the lock; that instance is then asked to come to the front.
    bool acquire();
    // Brings the window to the front whenever a later start asks for it.
    void raise_on_request(QWidget* window);

private:
    QString folder;
    QLockFile lock;
    std::unique_ptr<QLocalServer> server;
};
