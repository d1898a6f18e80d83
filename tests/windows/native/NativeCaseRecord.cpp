// Writes the native library's case record (argument 1), for comparison with the record of the
// Microsoft-ABI host (../msvc-host), which runs the same CaseRecord code against the DLL.
#include <cstdio>

#include "CaseRecord.h"

namespace {
char recordStorage[1 << 18];
char failureStorage[1 << 14];
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s RECORD\n", argv[0]);
    return 2;
  }
  RecordText record(recordStorage, sizeof recordStorage);
  RecordText failures(failureStorage, sizeof failureStorage);
  int checks = 0;
  const int failed = PlayCaseRecord(record, failures, checks);
  std::fputs(failures.Data(), stdout);
  std::FILE* file = std::fopen(argv[1], "wb");
  const bool written = file && std::fwrite(record.Data(), 1, record.Size(), file) == record.Size();
  if (!file || std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "cannot write the record %s\n", argv[1]);
    return 1;
  }
  std::printf("%d passed, %d failed\n", checks - failed, failed);
  return failed == 0 ? 0 : 1;
}
