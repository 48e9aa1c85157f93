// desktop_keeper.exe: opens the prefix's desktop, prints "ready" once it is up, and keeps it open until the
// wineserver ends the program. Wine starts the desktop (explorer.exe /desktop) from the first program that
// needs it, and that program's standard error stays open in it; the desktop then lives for as long as any
// program uses it. Started by a short test, it would hold that test's output pipe while the others run, and
// CTest would count the test as running until the last of them ended. scripts/with-wineserver.sh starts this
// program first, detached from every test's output.
#include <windows.h>

int main()
{
    if (!GetDesktopWindow())
        return 1;
    DWORD written;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "ready\n", 6, &written, nullptr);
    Sleep(INFINITE);
}
