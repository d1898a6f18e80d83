// uianim-demo: the library hosted in a layered window, as a Windows application would host it.
#include <cstdio>
#include <string>

#include "Demo.h"
#include "DemoOptions.h"

namespace {

// To the standard error when the program has one (started from a console or with its output
// redirected), else in a message box.
void Tell(const std::string& text, bool failure) {
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error && error != INVALID_HANDLE_VALUE && GetFileType(error) != FILE_TYPE_UNKNOWN) {
    std::fputs(text.c_str(), failure ? stderr : stdout);
    std::fflush(failure ? stderr : stdout);
    return;
  }
  MessageBoxA(nullptr, text.c_str(), "uianim-demo", failure ? MB_ICONERROR : MB_ICONINFORMATION);
}

}  // namespace

int main(int argc, char** argv) {
  DemoOptions options;
  std::string error;
  if (!ParseDemoOptions(argc, argv, options, error)) {
    Tell("uianim-demo: " + error + "\n" + kDemoUsage, true);
    return kBadCommandLine;
  }
  if (options.help) {
    Tell(kDemoUsage, false);
    return 0;
  }
  Demo demo(options);
  const int code = demo.Run(error);
  if (code != 0) Tell("uianim-demo: " + error + "\n", true);
  return code;
}
