// The one application object of the test program, made on first use and never destroyed: Qt's
// clean-up must not run among the static destructors.
#pragma once

#include <QApplication>

inline QApplication& test_application()
{
    static int argc = 1;
    static char name[] = "test_setbench";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}
