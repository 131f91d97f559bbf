// In the checked build only: the desktop, sound and video libraries under the host keep their
// caches until the process ends, which the leak checker would report as leaks of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libdbus\nleak:libQt6Gui\nleak:libQt6Core\nleak:libglib\nleak:libX11\n"
           "leak:libxcb\nleak:libGLX\nleak:libEGL\nleak:libgallium\nleak:libglapi\nleak:swrast_dri\n"
           "leak:libLLVM\nleak:libSDL2\nleak:libopenal\nleak:libpulse\nleak:libasound\n";
}

// Libraries that are unloaded before the process ends leave their blocks without a name, and a
// nameless block cannot be told apart from ours. So in the checked build nothing is unloaded.
extern "C" int dlclose(void*)
{
    return 0;
}
