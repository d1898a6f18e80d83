// The DLL's load entry point. The library keeps no global state, so loading, unloading and
// thread attach or detach need no work: it only reports success.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
  return TRUE;
}
