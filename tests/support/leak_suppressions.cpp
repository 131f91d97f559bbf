// The sanitizers' leak check, told of the one-time allocations that system libraries keep for
// the life of the process (the message bus client that SDL opens on start-up).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
