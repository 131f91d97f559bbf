// The desktop libraries under Qt keep their caches until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libdbus\nleak:libQt6Gui\nleak:libQt6Core\nleak:libglib\nleak:libX11\n"
           "leak:libxcb\nleak:libGLX\nleak:libEGL\nleak:libgallium\nleak:libSDL2\n";
}
