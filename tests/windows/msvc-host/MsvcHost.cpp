// A host built as hosts of the Microsoft toolchain are: compiled for i686-pc-windows-msvc or
// x86_64-pc-windows-msvc (the Microsoft C++ ABI: the MSVC vtable layout, __thiscall member
// calls on x86), linked by lld-link against UIAnimation.lib, so the DLL is bound at load time,
// and with no C run-time at all: its entry point is its own, and the few kernel32 functions it
// needs are declared here with their documented signatures.
//
//   msvc-host.exe RECORD    plays the case record (CaseRecord.h) and writes it to RECORD;
//                           prints failed checks and a summary; exit code 0 when all passed.
#include "CaseRecord.h"
#include "UIAnimation.h"

// The block as the Microsoft compilers lay it out: nine 32-bit fields on x86; on x64 the
// pointer is aligned to 8 (4 bytes of padding before it) and the block padded to a multiple
// of 8, as the DLL built by GCC for the same target lays it out.
#if defined(_M_IX86)
static_assert(sizeof(void*) == 4, "a 32-bit host");
static_assert(sizeof(AnimationParam) == 36, "AnimationParam is 36 bytes");
static_assert(__builtin_offsetof(AnimationParam, pixels) == 20, "pixels at 20");
static_assert(__builtin_offsetof(AnimationParam, type) == 24, "type at 24");
static_assert(__builtin_offsetof(AnimationParam, interval) == 28, "interval at 28");
static_assert(__builtin_offsetof(AnimationParam, show) == 32, "show at 32");
#elif defined(_M_X64)
static_assert(sizeof(void*) == 8, "a 64-bit host");
static_assert(sizeof(AnimationParam) == 48, "AnimationParam is 48 bytes");
static_assert(__builtin_offsetof(AnimationParam, height) == 16, "height at 16");
static_assert(__builtin_offsetof(AnimationParam, pixels) == 24, "pixels at 24");
static_assert(__builtin_offsetof(AnimationParam, type) == 32, "type at 32");
static_assert(__builtin_offsetof(AnimationParam, interval) == 36, "interval at 36");
static_assert(__builtin_offsetof(AnimationParam, show) == 40, "show at 40");
#else
#error "the host is built for x86 or x64"
#endif
static_assert(sizeof(IUIAnimation) == sizeof(void*) && sizeof(IAnimationCallback) == sizeof(void*),
              "an interface is one vtable pointer");

#if defined(_M_IX86)
namespace {

template <class A, class B>
struct Same {
  static constexpr bool value = false;
};
template <class A>
struct Same<A, A> {
  static constexpr bool value = true;
};

// The header's member functions take this in ECX and pop their own arguments, as the DLL built
// by GCC calls and implements them. (x64 has a single calling convention.)
static_assert(Same<decltype(&IUIAnimation::Play),
                   int (__thiscall IUIAnimation::*)(IAnimationCallback*)>::value,
              "IUIAnimation uses __thiscall");
static_assert(Same<decltype(&IAnimationCallback::OnAnimationStart),
                   void (__thiscall IAnimationCallback::*)(uint32_t, uint32_t)>::value,
              "IAnimationCallback uses __thiscall");
static_assert(Same<decltype(&GetAnimation), IUIAnimation*(__cdecl*)()>::value,
              "the exports are __cdecl");

}  // namespace
#endif

extern "C" {

// kernel32, as documented.
using Handle = void*;
__declspec(dllimport) Handle __stdcall GetStdHandle(unsigned long which);
__declspec(dllimport) int __stdcall WriteFile(Handle file, const void* data, unsigned long size,
                                              unsigned long* written, void* overlapped);
__declspec(dllimport) Handle
    __stdcall CreateFileA(const char* name, unsigned long access, unsigned long share,
                          void* security, unsigned long disposition, unsigned long flags,
                          Handle model);
__declspec(dllimport) int __stdcall CloseHandle(Handle handle);
__declspec(dllimport) char* __stdcall GetCommandLineA();
__declspec(dllimport) void __stdcall ExitProcess(unsigned int code);

// What the compiler may call without a C run-time: block fills and copies, and the slot of a
// pure virtual function in an abstract class's vtable (never called).
void* __cdecl memset(void* target, int value, size_t size) {
  unsigned char* bytes = static_cast<unsigned char*>(target);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(value);
  return target;
}
void* __cdecl memcpy(void* target, const void* source, size_t size) {
  unsigned char* to = static_cast<unsigned char*>(target);
  const unsigned char* from = static_cast<const unsigned char*>(source);
  for (size_t i = 0; i < size; ++i) to[i] = from[i];
  return target;
}
int __cdecl _purecall() {
  ExitProcess(3);
  return 0;
}

}  // extern "C"

namespace {

constexpr unsigned long kStdOutput = static_cast<unsigned long>(-11);
constexpr unsigned long kGenericWrite = 0x40000000ul;
constexpr unsigned long kCreateAlways = 2;
constexpr unsigned long kNormalFile = 0x80;
Handle const kInvalidHandle = reinterpret_cast<Handle>(-1);

char recordStorage[1 << 18];
char failureStorage[1 << 14];
char messageStorage[256];

bool WriteAll(Handle file, const char* data, size_t size) {
  unsigned long written = 0;
  return WriteFile(file, data, static_cast<unsigned long>(size), &written, nullptr) &&
         written == size;
}

void Print(const RecordText& text) {
  WriteAll(GetStdHandle(kStdOutput), text.Data(), text.Size());
}

// The first argument of the command line: after the program's name (quoted or not), up to
// the next space; quotes around it are dropped. Copied into name; false when there is none.
bool FirstArgument(const char* line, char* name, size_t capacity) {
  if (*line == '"') {
    for (++line; *line && *line != '"'; ++line) {
    }
    if (*line) ++line;
  } else {
    while (*line && *line != ' ' && *line != '\t') ++line;
  }
  while (*line == ' ' || *line == '\t') ++line;
  const bool quoted = *line == '"';
  if (quoted) ++line;
  size_t size = 0;
  for (; *line && (quoted ? *line != '"' : *line != ' ' && *line != '\t'); ++line) {
    if (size + 1 >= capacity) return false;
    name[size++] = *line;
  }
  name[size] = '\0';
  return size > 0;
}

bool WriteRecord(const char* path, const RecordText& record) {
  Handle file = CreateFileA(path, kGenericWrite, 0, nullptr, kCreateAlways, kNormalFile, nullptr);
  if (file == kInvalidHandle) return false;
  const bool written = WriteAll(file, record.Data(), record.Size());
  return CloseHandle(file) && written;
}

}  // namespace

extern "C" void __cdecl HostMain() {
  char path[260];
  RecordText message(messageStorage, sizeof messageStorage);
  if (!FirstArgument(GetCommandLineA(), path, sizeof path)) {
    message.Append("usage: msvc-host RECORD\n");
    Print(message);
    ExitProcess(2);
  }
  RecordText record(recordStorage, sizeof recordStorage);
  RecordText failures(failureStorage, sizeof failureStorage);
  int checks = 0;
  int failed = PlayCaseRecord(record, failures, checks);
  ++checks;
  if (!WriteRecord(path, record)) {
    ++failed;
    failures.Append("FAILED: the record is written\n");
  }
  Print(failures);
  message.AppendNumber(static_cast<uint32_t>(checks - failed));
  message.Append(" passed, ");
  message.AppendNumber(static_cast<uint32_t>(failed));
  message.Append(" failed\n");
  Print(message);
  ExitProcess(failed == 0 ? 0 : 1);
}
