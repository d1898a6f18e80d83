// A Windows host of the product, built from the public header alone: it links no code of the
// library, loads UIAnimation.dll from its own directory as hosts do, and checks what such a
// host relies on:
//   - the DLL exports exactly GetAnimation, ReleaseAnimation and GetSurportAnimationType, by
//     name (read from the export table of the loaded module);
//   - the manager and the host's callback object are called through their virtual tables
//     with the platform's member calling convention, as a host built by another compiler
//     would call them: these calls are made here through hand-built tables of functions, not
//     through the C++ classes. On x86 that is thiscall (this in ECX, the callee pops its
//     arguments); on x64 the one Microsoft convention (this in RCX, the arguments in RDX, R8
//     and R9), where a call of Play also proves that the library gives back every register
//     the convention has the callee preserve;
//   - the AnimationParam layout of the ABI;
//   - the library's vector code runs with the stack aligned as Windows guarantees and no
//     more: to 4 bytes on x86, to 16 on x64;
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

#if defined(_WIN64)
// The layout the Microsoft compiler gives the fields: the pointer on its own 8-byte boundary
// after the five 32-bit fields, the block padded to a multiple of 8.
static_assert(sizeof(void*) == 8, "the host is a 64-bit program");
static_assert(sizeof(AnimationParam) == 48, "AnimationParam is 48 bytes");
static_assert(offsetof(AnimationParam, key) == 0, "key");
static_assert(offsetof(AnimationParam, extra1) == 4, "extra1");
static_assert(offsetof(AnimationParam, extra2) == 8, "extra2");
static_assert(offsetof(AnimationParam, width) == 12, "width");
static_assert(offsetof(AnimationParam, height) == 16, "height");
static_assert(offsetof(AnimationParam, pixels) == 24, "pixels");
static_assert(offsetof(AnimationParam, type) == 32, "type");
static_assert(offsetof(AnimationParam, interval) == 36, "interval");
static_assert(offsetof(AnimationParam, show) == 40, "show");
#else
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
#endif
// One virtual table pointer and nothing else; no destructor in the table.
static_assert(sizeof(IUIAnimation) == sizeof(void*) && sizeof(IAnimationCallback) == sizeof(void*),
              "interfaces");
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
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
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

// The manager's slots as a host of another compiler sees them. On x64 a member function is
// called as a plain function with this as its first argument.
#if defined(_WIN64)
#define HOST_THISCALL
#else
#define HOST_THISCALL __attribute__((thiscall))
#endif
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
  const RawCallback* self;  // what every call must receive in ECX (RCX on x64)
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

#if defined(_WIN64)

// The registers the x64 convention has a callee preserve: rbx, rbp, rdi, rsi, r12 to r15, and
// xmm6 to xmm15 (both halves of each).
struct CalleeSavedRegisters {
  uint64_t general[8];
  uint64_t vector[10][2];
};
struct RegisterRecord {
  CalleeSavedRegisters before;  // loaded into the registers right before the call
  CalleeSavedRegisters after;   // what the registers held right after it
};
static_assert(sizeof(CalleeSavedRegisters) == 224, "the offsets the assembly uses");

// Written in assembly, since no compiler lets C++ choose what the callee-saved registers hold
// at a call: int HostPlayKeepingRegisters(RawPlay play, void* manager, void* callback,
// RegisterRecord* record) saves the host's own registers, loads record->before, calls
// play(manager, callback) (this in RCX, the argument in RDX, the 32 bytes of home space the
// convention gives the callee), stores the registers into record->after and restores its own.
//
// int HostPlayAtStackOffset(RawPlay play, void* manager, void* callback, uint64_t offset) calls
// play(manager, callback) with the stack pointer offset bytes past a 64-byte boundary at the
// call (offset a multiple of 16 below 64: Windows aligns the stack to 16 bytes and no more).
extern "C" int HostPlayKeepingRegisters(RawPlay play, void* manager, void* callback,
                                        RegisterRecord* record);
extern "C" int HostPlayAtStackOffset(RawPlay play, void* manager, void* callback, uint64_t offset);
__asm__(R"(
  .text
  .p2align 4
HostPlayKeepingRegisters:
  pushq %rbx
  pushq %rbp
  pushq %rdi
  pushq %rsi
  pushq %r12
  pushq %r13
  pushq %r14
  pushq %r15
  subq $200, %rsp
  movups %xmm6, 40(%rsp)
  movups %xmm7, 56(%rsp)
  movups %xmm8, 72(%rsp)
  movups %xmm9, 88(%rsp)
  movups %xmm10, 104(%rsp)
  movups %xmm11, 120(%rsp)
  movups %xmm12, 136(%rsp)
  movups %xmm13, 152(%rsp)
  movups %xmm14, 168(%rsp)
  movups %xmm15, 184(%rsp)
  movq %r9, 32(%rsp)
  movq %rcx, %rax
  movq %rdx, %rcx
  movq %r8, %rdx
  movq 0(%r9), %rbx
  movq 8(%r9), %rbp
  movq 16(%r9), %rdi
  movq 24(%r9), %rsi
  movq 32(%r9), %r12
  movq 40(%r9), %r13
  movq 48(%r9), %r14
  movq 56(%r9), %r15
  movups 64(%r9), %xmm6
  movups 80(%r9), %xmm7
  movups 96(%r9), %xmm8
  movups 112(%r9), %xmm9
  movups 128(%r9), %xmm10
  movups 144(%r9), %xmm11
  movups 160(%r9), %xmm12
  movups 176(%r9), %xmm13
  movups 192(%r9), %xmm14
  movups 208(%r9), %xmm15
  call *%rax
  movq 32(%rsp), %r9
  movq %rbx, 224(%r9)
  movq %rbp, 232(%r9)
  movq %rdi, 240(%r9)
  movq %rsi, 248(%r9)
  movq %r12, 256(%r9)
  movq %r13, 264(%r9)
  movq %r14, 272(%r9)
  movq %r15, 280(%r9)
  movups %xmm6, 288(%r9)
  movups %xmm7, 304(%r9)
  movups %xmm8, 320(%r9)
  movups %xmm9, 336(%r9)
  movups %xmm10, 352(%r9)
  movups %xmm11, 368(%r9)
  movups %xmm12, 384(%r9)
  movups %xmm13, 400(%r9)
  movups %xmm14, 416(%r9)
  movups %xmm15, 432(%r9)
  movups 40(%rsp), %xmm6
  movups 56(%rsp), %xmm7
  movups 72(%rsp), %xmm8
  movups 88(%rsp), %xmm9
  movups 104(%rsp), %xmm10
  movups 120(%rsp), %xmm11
  movups 136(%rsp), %xmm12
  movups 152(%rsp), %xmm13
  movups 168(%rsp), %xmm14
  movups 184(%rsp), %xmm15
  addq $200, %rsp
  popq %r15
  popq %r14
  popq %r13
  popq %r12
  popq %rsi
  popq %rdi
  popq %rbp
  popq %rbx
  ret

  .p2align 4
HostPlayAtStackOffset:
  pushq %rbp
  movq %rsp, %rbp
  andq $-64, %rsp
  subq $128, %rsp
  addq %r9, %rsp
  movq %rcx, %rax
  movq %rdx, %rcx
  movq %r8, %rdx
  call *%rax
  movq %rbp, %rsp
  popq %rbp
  ret
)");

// Play through slot 3 with every callee-saved register holding a value of its own, for the
// types whose fast paths use the most registers: each register holds its value afterwards.
void CheckCalleeSavedRegisters(const LibraryEntryPoints& library) {
  IUIAnimation* manager = library.getAnimation();
  if (!manager) return;
  void* self = manager;
  const RawManagerTable& slots = **reinterpret_cast<const RawManagerTable* const*>(self);
  constexpr int32_t kWidth = 67, kHeight = 45;
  std::vector<std::vector<uint32_t>> buffers;
  for (uint32_t type : {62u, 72u, 30u, 50u, 24u, 75u}) {
    buffers.emplace_back(static_cast<size_t>(kWidth) * kHeight);
    FillHostPicture(buffers.back().data(), kWidth, kHeight);
    AnimationParam param = {type, 0, 0, kWidth, kHeight, buffers.back().data(), type, 1, 1};
    slots.addAnimation(self, &param);
  }
  RegisterRecord registers{};
  uint64_t value = 0x0123456789ABCDEFull;
  const auto next = [&value] {
    return value = value * 6364136223846793005ull + 1442695040888963407ull;
  };
  for (uint64_t& general : registers.before.general) general = next();
  for (auto& vector : registers.before.vector) vector[0] = next(), vector[1] = next();

  RawCallbackRecord record;
  RawCallback callback{&kRawCallbackTable, nullptr, &record};
  callback.self = &callback;
  Check(HostPlayKeepingRegisters(slots.play, self, &callback, &registers) == 1,
        "Play called in assembly");
  Check(record.calls.find("end 75 75;") != std::string::npos, "every animation played");
  const char* const names[] = {"rbx", "rbp", "rdi", "rsi", "r12", "r13", "r14", "r15"};
  for (int i = 0; i < 8; ++i) {
    Check(registers.after.general[i] == registers.before.general[i],
          std::string("Play preserves ") + names[i]);
  }
  for (int i = 0; i < 10; ++i) {
    Check(registers.after.vector[i][0] == registers.before.vector[i][0] &&
              registers.after.vector[i][1] == registers.before.vector[i][1],
          "Play preserves xmm" + std::to_string(6 + i));
  }
  library.releaseAnimation(&manager);
}

// Play (slot 3) called as a host built by another compiler may call it: Windows keeps the
// stack aligned to 16 bytes only, and the library's AVX2 and AVX-512 code must not rely on
// more. The call is made with the stack pointer kOffset bytes past a 64-byte boundary.
template <uint32_t kOffset>
int PlayWithStackOffset(RawPlay play, void* manager, void* callback) {
  static_assert(kOffset % 16 == 0 && kOffset < 64, "a stack offset in whole 16-byte units");
  return HostPlayAtStackOffset(play, manager, callback, kOffset);
}

#else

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

#endif

// The types whose fast paths run the most vector code, played with the stack misaligned by
// every step the platform allows (a whole word on x86, 16 bytes on x64): no fault, and the
// same frames as with an aligned call.
void CheckMisalignedStack(const LibraryEntryPoints& library) {
  constexpr int32_t kWidth = 67, kHeight = 45;
  const uint32_t types[] = {62, 72, 73, 74, 30, 50, 24, 56, 75};
  using Player = int (*)(RawPlay, void*, void*);
  const struct {
    Player play;
    const char* name;
#if defined(_WIN64)
  } calls[] = {{PlayWithStackOffset<0>, "aligned to 64 bytes"},
               {PlayWithStackOffset<16>, "16 bytes off"},
               {PlayWithStackOffset<32>, "32 bytes off"},
               {PlayWithStackOffset<48>, "48 bytes off"}};
#else
  } calls[] = {{PlayWithStackOffset<0>, "aligned"},
               {PlayWithStackOffset<4>, "4 bytes off"},
               {PlayWithStackOffset<8>, "8 bytes off"},
               {PlayWithStackOffset<12>, "12 bytes off"}};
#endif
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
#if defined(_WIN64)
  CheckCalleeSavedRegisters(library);
#endif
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
