// A Windows host of the product, built from the public header alone: it links no code of the
// library, loads UIAnimation.dll from its own directory as hosts do, and checks what such a
// host relies on:
//   - the DLL exports exactly GetAnimation, ReleaseAnimation and GetSurportAnimationType, by
//     name (read from the export table of the loaded module);
//   - the manager and the host's callback object are called through their virtual tables
//     with the platform's member calling convention (thiscall: this in ECX, the callee pops
//     its arguments), as a host built by another compiler would call them: these calls are
//     made here through hand-built tables of thiscall functions, not through the C++ classes;
//   - the AnimationParam layout;
//   - the library's vector code runs with the stack aligned to 4 bytes only, as Windows
//     guarantees;
// and then writes the frame record of FrameLog.h (argument 1) for comparison with the native
// library's.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "FrameLog.h"
#include "UIAnimation.h"

static_assert(sizeof(void*) == 4, "the host is a 32-bit program");
static_assert(sizeof(AnimationParam) == 36, "AnimationParam is 36 bytes");
static_assert(offsetof(AnimationParam, key) == 0, "key");
static_assert(offsetof(AnimationParam, extra1) == 4, "extra1");
static_assert(offsetof(AnimationParam, extra2) == 8, "extra2");
static_assert(offsetof(AnimationParam, width) == 12, "width");
static_assert(offsetof(AnimationParam, height) == 16, "height");
static_assert(offsetof(AnimationParam, pixels) == 20, "pixels");
static_assert(offsetof(AnimationParam, type) == 24, "type");
static_assert(offsetof(AnimationParam, interval) == 28, "interval");
static_assert(offsetof(AnimationParam, show) == 32, "show");
// One virtual table pointer and nothing else; no destructor in the table.
static_assert(sizeof(IUIAnimation) == 4 && sizeof(IAnimationCallback) == 4, "interfaces");
static_assert(!std::has_virtual_destructor<IUIAnimation>::value, "IUIAnimation destructor");
static_assert(!std::has_virtual_destructor<IAnimationCallback>::value, "callback destructor");

namespace {

int failures = 0;
int checks = 0;

void Check(bool ok, const std::string& what) {
  ++checks;
  if (!ok) {
    ++failures;
    std::printf("FAILED: %s\n", what.c_str());
  }
}

// The names in the export table of a loaded module, in table order.
std::vector<std::string> ExportedNames(HMODULE module, DWORD& functionCount) {
  const auto* base = reinterpret_cast<const unsigned char*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& entry =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  std::vector<std::string> names;
  functionCount = 0;
  if (dos->e_magic != IMAGE_DOS_SIGNATURE || nt->Signature != IMAGE_NT_SIGNATURE ||
      entry.VirtualAddress == 0) {
    return names;
  }
  const auto* exports =
      reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
  functionCount = exports->NumberOfFunctions;
  const auto* nameRvas = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
    names.emplace_back(reinterpret_cast<const char*>(base + nameRvas[i]));
  }
  return names;
}

// An exported function by name, as the plain (cdecl) function it is.
template <class Function>
Function Export(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// The manager's slots as a host of another compiler sees them.
#define HOST_THISCALL __attribute__((thiscall))
using RawAdd = int(HOST_THISCALL*)(void* self, const AnimationParam* param);
using RawRemove = int(HOST_THISCALL*)(void* self, uint32_t key);
using RawRemoveAll = int(HOST_THISCALL*)(void* self);
using RawPlay = int(HOST_THISCALL*)(void* self, void* callback);
struct RawManagerTable {
  RawAdd addAnimation;
  RawRemove removeAnimation;
  RawRemoveAll removeAllAnimations;
  RawPlay play;
};

// What the hand-built callback object saw.
struct RawCallbackRecord {
  std::string calls;
  int steps = 0;
  int continues = 0;
  int stopAfter = 0;  // CanContinue returns 0 from this call on (0: never)
};

// A callback object laid out by hand: a pointer to four thiscall functions, then its data.
struct RawCallback;
struct RawCallbackTable {
  void(HOST_THISCALL* onAnimationStart)(RawCallback* self, uint32_t key, uint32_t type);
  void(HOST_THISCALL* onAnimationEnd)(RawCallback* self, uint32_t key, uint32_t type);
  void(HOST_THISCALL* onAnimationStep)(RawCallback* self);
  int(HOST_THISCALL* canContinue)(RawCallback* self);
};
struct RawCallback {
  const RawCallbackTable* table;
  const RawCallback* self;  // what every call must receive in ECX
  RawCallbackRecord* record;
};

// The record of the object the library passed, or null when it passed something else.
RawCallbackRecord* RecordOf(RawCallback* self) {
  return self && self->self == self ? self->record : nullptr;
}

void RecordCall(RawCallback* self, const char* what, uint32_t key, uint32_t type) {
  RawCallbackRecord* record = RecordOf(self);
  if (!record) return;
  record->calls += std::string(what) + " " + std::to_string(key) + " " + std::to_string(type) + ";";
}

void HOST_THISCALL RawStart(RawCallback* self, uint32_t key, uint32_t type) {
  RecordCall(self, "start", key, type);
}
void HOST_THISCALL RawEnd(RawCallback* self, uint32_t key, uint32_t type) {
  RecordCall(self, "end", key, type);
}
void HOST_THISCALL RawStep(RawCallback* self) {
  if (RawCallbackRecord* record = RecordOf(self)) ++record->steps;
}
int HOST_THISCALL RawCanContinue(RawCallback* self) {
  RawCallbackRecord* record = RecordOf(self);
  if (!record) return 0;
  ++record->continues;
  return record->stopAfter == 0 || record->continues < record->stopAfter;
}
constexpr RawCallbackTable kRawCallbackTable = {RawStart, RawEnd, RawStep, RawCanContinue};

// Plays everything the manager holds with a hand-built callback object.
int RawPlayAll(const RawManagerTable& slots, void* manager, RawCallbackRecord& record) {
  RawCallback callback{&kRawCallbackTable, nullptr, &record};
  callback.self = &callback;
  return slots.play(manager, &callback);
}

void CheckCallingConvention(const LibraryEntryPoints& library) {
  IUIAnimation* manager = library.getAnimation();
  Check(manager != nullptr, "GetAnimation returns a manager");
  if (!manager) return;
  void* self = manager;
  const RawManagerTable& slots = **reinterpret_cast<const RawManagerTable* const*>(self);

  std::vector<uint32_t> picture(8 * 6), buffer(8 * 6);
  FillHostPicture(picture.data(), 8, 6);
  buffer = picture;
  AnimationParam param = {7, 1, 2, 8, 6, buffer.data(), 24, 1, 1};

  param.type = 0;
  Check(slots.addAnimation(self, &param) == 0, "slot 0 AddAnimation refuses type 0");
  param.type = 81;
  Check(slots.addAnimation(self, &param) == 0, "slot 0 AddAnimation refuses type 81");
  param.type = 24;
  Check(slots.addAnimation(self, &param) == 1, "slot 0 AddAnimation stores a fade");
  param.key = 8;
  Check(slots.addAnimation(self, &param) == 1, "slot 0 AddAnimation stores a second fade");
  Check(slots.removeAnimation(self, 9) == 0, "slot 1 RemoveAnimation of a missing key");
  Check(slots.removeAnimation(self, 8) == 1, "slot 1 RemoveAnimation of key 8");
  Check(slots.play(self, nullptr) == 0, "slot 3 Play refuses a null callback");

  RawCallbackRecord played;
  Check(RawPlayAll(slots, self, played) == 1, "slot 3 Play plays the fade");
  Check(played.calls == "start 7 24;end 7 24;", "callbacks with key and type: " + played.calls);
  Check(played.steps >= 10 && played.continues == played.steps,
        "one OnAnimationStep and one CanContinue per pass");
  Check(buffer == picture, "the fade in ends on the picture");

  // CanContinue returning 0 ends every animation in that pass.
  RawCallbackRecord stopper;
  stopper.stopAfter = 1;
  param.key = 9;
  slots.addAnimation(self, &param);
  param.key = 10;
  slots.addAnimation(self, &param);
  Check(RawPlayAll(slots, self, stopper) == 1 && stopper.steps == 1, "Play stops when told");
  Check(stopper.calls == "start 9 24;start 10 24;end 9 24;end 10 24;",
        "a stopped pass ends every animation: " + stopper.calls);

  slots.addAnimation(self, &param);
  Check(slots.removeAllAnimations(self) == 1, "slot 2 RemoveAllAnimations");
  RawCallbackRecord idle;
  Check(RawPlayAll(slots, self, idle) == 1 && idle.steps == 0, "nothing left to play");

  Check(library.releaseAnimation(&manager) == 1 && manager == nullptr,
        "ReleaseAnimation destroys the manager and clears the pointer");
  Check(library.releaseAnimation(&manager) == 1, "ReleaseAnimation of a null pointer");
}

// Play (slot 3) called as a host built by another compiler may call it: Windows keeps the
// stack aligned to 4 bytes only, and the library's SSE2 and AVX2 code must not rely on more.
// The call is made with the stack pointer kOffset bytes past a 16-byte boundary at the call.
template <uint32_t kOffset>
int PlayWithStackOffset(RawPlay play, void* manager, void* callback) {
  static_assert(kOffset % 4 == 0 && kOffset < 16, "a stack offset in whole words");
  // After the push of the argument the stack lies kOffset past the boundary.
  constexpr uint32_t kAdjust = (16 + 12 - kOffset) % 16;
  int result;
  __asm__ volatile(
      "movl %%esp, %%edi\n\t"
      "andl $-16, %%esp\n\t"
      "subl %[adjust], %%esp\n\t"
      "pushl %[callback]\n\t"
      "movl %[manager], %%ecx\n\t"
      "call *%[play]\n\t"
      "movl %%edi, %%esp\n\t"
      : "=a"(result)
      : [play] "r"(play), [manager] "r"(manager), [callback] "r"(callback), [adjust] "i"(kAdjust)
      : "ecx", "edx", "edi", "memory", "cc");
  return result;
}

// The types whose fast paths run the most vector code, played with the stack misaligned by
// every whole word: no fault, and the same frames as with an aligned call.
void CheckMisalignedStack(const LibraryEntryPoints& library) {
  constexpr int32_t kWidth = 67, kHeight = 45;
  const uint32_t types[] = {62, 72, 73, 74, 30, 50, 24, 56, 75};
  using Player = int (*)(RawPlay, void*, void*);
  const struct {
    Player play;
    const char* name;
  } calls[] = {{PlayWithStackOffset<0>, "aligned"},
               {PlayWithStackOffset<4>, "4 bytes off"},
               {PlayWithStackOffset<8>, "8 bytes off"},
               {PlayWithStackOffset<12>, "12 bytes off"}};
  std::vector<std::vector<uint32_t>> expected;
  for (const auto& call : calls) {
    IUIAnimation* manager = library.getAnimation();
    if (!manager) return;
    void* self = manager;
    const RawManagerTable& slots = **reinterpret_cast<const RawManagerTable* const*>(self);
    std::vector<std::vector<uint32_t>> buffers;
    for (uint32_t type : types) {
      buffers.emplace_back(static_cast<size_t>(kWidth) * kHeight);
      FillHostPicture(buffers.back().data(), kWidth, kHeight);
      AnimationParam param = {type, 0, 0, kWidth, kHeight, buffers.back().data(), type, 1, 0};
      slots.addAnimation(self, &param);
    }
    RawCallbackRecord record;
    RawCallback callback{&kRawCallbackTable, nullptr, &record};
    callback.self = &callback;
    Check(call.play(slots.play, self, &callback) == 1,
          std::string("Play with the stack ") + call.name);
    if (expected.empty()) {
      expected = buffers;
    } else {
      Check(buffers == expected, std::string("the same frames with the stack ") + call.name);
    }
    library.releaseAnimation(&manager);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::printf("usage: %s FRAME-RECORD\n", argv[0]);
    return 2;
  }
  // Found in the host's own directory first, as for every host.
  HMODULE module = LoadLibraryA("UIAnimation.dll");
  if (!module) {
    std::printf("FAILED: LoadLibrary(UIAnimation.dll), error %lu\n", GetLastError());
    return 1;
  }

  DWORD functionCount = 0;
  std::vector<std::string> names = ExportedNames(module, functionCount);
  std::string joined;
  for (const std::string& name : names) joined += name + " ";
  Check(functionCount == 3 && joined == "GetAnimation GetSurportAnimationType ReleaseAnimation ",
        "exports exactly the three names: " + joined + "(" + std::to_string(functionCount) +
            " functions)");

  LibraryEntryPoints library{};
  library.getAnimation = Export<IUIAnimation* (*)()>(module, "GetAnimation");
  library.releaseAnimation = Export<int (*)(IUIAnimation**)>(module, "ReleaseAnimation");
  const auto getTypes = Export<int (*)(const char**)>(module, "GetSurportAnimationType");
  Check(library.getAnimation && library.releaseAnimation && getTypes, "GetProcAddress by name");
  if (!library.getAnimation || !library.releaseAnimation || !getTypes) return 1;

  const char* catalogue = nullptr;
  Check(getTypes(&catalogue) == 80 && catalogue != nullptr, "GetSurportAnimationType gives 80");
  if (catalogue) {
    size_t length = 0;
    for (int entry = 0; entry < 80; ++entry) length += std::strlen(catalogue + length) + 1;
    Check(length == 768, "80 NUL-terminated names in 768 bytes");
  }

  CheckCallingConvention(library);
  CheckMisalignedStack(library);

  std::string notes;
  const std::string log = PlayFrameLog(library, notes);
  std::fputs(notes.c_str(), stdout);
  Check(!log.empty() && WriteTextFile(argv[1], log),
        std::string("frame record written to ") + argv[1]);

  FreeLibrary(module);
  std::printf("%d passed, %d failed\n", checks - failures, failures);
  return failures == 0 ? 0 : 1;
}
