// In the checked build only: the desktop, sound and video libraries under the host keep their
// caches until the process ends, which the leak checker would report as leaks of ours. The
// loader's own records are named by its module as well, for machines without its symbols.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libdbus\nleak:libQt6Gui\nleak:libQt6Core\nleak:libglib\nleak:libX11\n"
           "leak:libxcb\nleak:libGLX\nleak:libEGL\nleak:libgallium\nleak:libglapi\nleak:swrast_dri\n"
           "leak:libLLVM\nleak:libSDL2\nleak:libopenal\nleak:libpulse\nleak:libasound\n"
           "leak:libsrt-gnutls\nleak:_dl_map_object_deps\nleak:add_to_global_resize\n"
           "leak:ld-linux-x86-64.so\n";
}

// The software renderer's worker threads leave dynamic thread-local entries that the leak
// checker's scan of thread-local storage can fault on at exit. Without that scan, the loader's
// records of the libraries that stay loaded (see dlclose below) are the only new finds, and
// they are suppressed above.
extern "C" const char* __lsan_default_options()
{
    return "use_tls=0";
}

// Libraries that are unloaded before the process ends leave their blocks without a name, and a
// nameless block cannot be told apart from ours. So in the checked build nothing is unloaded.
extern "C" int dlclose(void*)
{
    return 0;
}
