// In the checked build: the desktop, sound and video libraries under the host keep their caches
// until the process ends, which the leak checker would report as leaks of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libdbus\nleak:libQt6Gui\nleak:libQt6Core\nleak:libglib\nleak:libX11\n"
           "leak:libxcb\nleak:libGLX\nleak:libEGL\nleak:libgallium\nleak:libSDL2\nleak:libopenal\n"
           "leak:libpulse\nleak:libasound\n";
}
