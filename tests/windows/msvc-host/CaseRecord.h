// A record of one animation of every effect class, played all at once by one manager through
// the public header, with the host's own callback object checking the order of the calls.
//
// Written without the C++ library (no allocation, no dynamic initialisation), so that the
// Microsoft-ABI host, which has no C run-time, and a native program build the same code: the
// two records must then be equal byte for byte.
//
// The record, case by case in table order (all timing left out, so any two runs agree):
//   type T show S size WxH interval I
//   start key K type T
//   frame N HASH      one line for every distinct frame the host was shown (FNV-1a 64 of the
//                     buffer); types seeded from the clock write "frame N" alone
//   end key K type T
//   final HASH
#ifndef UIANIM_TESTS_WINDOWS_CASERECORD_H
#define UIANIM_TESTS_WINDOWS_CASERECORD_H

#include <stddef.h>
#include <stdint.h>

// Text in a buffer of fixed size that the caller provides; what does not fit is dropped and
// remembered.
class RecordText {
 public:
  RecordText(char* storage, size_t capacity) : data(storage), capacity(capacity) {}
  void Append(const char* text);
  void AppendNumber(uint32_t value);
  void AppendHex64(uint64_t value);
  const char* Data() const { return data; }
  size_t Size() const { return size; }
  bool Overflowed() const { return overflowed; }

 private:
  char* data;
  size_t capacity;
  size_t size = 0;
  bool overflowed = false;
};

// Plays every case, writes the record, and describes every failed check in failures (one
// "FAILED: ..." line each). Returns the number of failed checks; checks counts all of them.
int PlayCaseRecord(RecordText& record, RecordText& failures, int& checks);

#endif
