// uianim-render: plays effect types through the library, as a host would, and writes each
// animation as an animated WebP, a contact sheet and PNG frames; --gallery renders every type
// in both directions and writes an index.html to look at them. Run with --help for usage.
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "BuiltinPicture.h"
#include "Capture.h"
#include "GalleryPage.h"
#include "ImageFile.h"
#include "Options.h"
#include "OutputFiles.h"
#include "PlaygroundPage.h"
#include "Renderer.h"
#include "TypeCatalogue.h"

namespace {

// Returns the code it is given, so that a caller can report and leave in one statement.
int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "uianim-render: %s\n", message.c_str());
  return code;
}

// Only passes the request on: stdio must not be used in a signal handler, so the message comes
// later, from ExitCodeOf, once the outcomes are back.
void OnInterrupt(int) {
  RequestStop();
}

// The built-in picture is drawn at the requested size, while one from a file keeps its own size
// unless a size was given.
bool LoadPicture(const RenderOptions& options, Picture& picture, std::string& error) {
  if (options.input.empty()) {
    picture = BuiltinPicture(options.width, options.height);
    return true;
  }
  if (!ReadPicture(options.input, picture, error)) return false;
  if (options.sizeGiven) {
    picture = ResizePicture(picture, options.width, options.height);
  } else if (picture.width > kLargestSide || picture.height > kLargestSide) {
    error = "'" + options.input + "' is larger than 4096 x 4096; choose a size with --size";
    return false;
  }
  return true;
}

// Keeps the order of the types, with "in" before "out": types 7 and 24 in both directions give 7
// in, 7 out, 24 in, 24 out. The outcomes come back in this order too.
std::vector<Animation> AnimationsOf(const RenderOptions& options) {
  std::vector<Animation> animations;
  for (unsigned type : options.types) {
    if (options.renderIn) animations.push_back({type, true});
    if (options.renderOut) animations.push_back({type, false});
  }
  return animations;
}

// Every type is tried before anything is written, so that a refused type leaves no output.
bool AllAccepted(const Picture& picture, const std::vector<Animation>& animations,
                 std::string& error) {
  for (const Animation& animation : animations) {
    if (!LibraryAccepts(picture, animation.type, animation.show)) {
      error = "type " + std::to_string(animation.type) + " (" + EffectClassName(animation.type) +
              ") is not available: the library refused it";
      return false;
    }
  }
  return true;
}

int JobCount(const RenderOptions& options) {
  if (options.jobs > 0) return options.jobs;
  // hardware_concurrency may return 0 when the number is unknown; two jobs are used then.
  const unsigned processors = std::thread::hardware_concurrency();
  return processors ? static_cast<int>(processors) : 2;
}

// The first failure decides the exit code; a refused type only fails outside the gallery.
int ExitCodeOf(const std::vector<RenderOutcome>& outcomes, bool gallery) {
  // Remembered instead of returned at once, because one failure stops the other animations and a
  // stopped one may stand earlier in the list. For Stopped followed by WriteFailed the result is
  // kExitCannotWrite, not kExitInterrupted.
  bool stopped = false;
  for (const RenderOutcome& outcome : outcomes) {
    const std::string what = "type " + std::to_string(outcome.animation.type) + " " +
                             (outcome.animation.show ? "in" : "out") + ": ";
    switch (outcome.status) {
      case RenderStatus::WriteFailed:
        return Fail(kExitCannotWrite, what + outcome.error);
      case RenderStatus::PlayFailed:
        return Fail(kExitRefused, what + outcome.error);
      case RenderStatus::NotAvailable:
        // In the gallery a refused type is passed over, so refusals alone still give 0 and the
        // page is written.
        if (!gallery) return Fail(kExitRefused, what + "the library refused it");
        break;
      case RenderStatus::Stopped:
        stopped = true;
        break;
      case RenderStatus::Done:
        break;
    }
  }
  return stopped ? Fail(kExitInterrupted, "interrupted; nothing half-written was kept") : 0;
}

// Called only after ExitCodeOf returned 0 outside the gallery, so every outcome here is Done and
// its frame count is valid.
void PrintWritten(const std::vector<RenderOutcome>& outcomes, const OutputPlan& plan) {
  for (const RenderOutcome& outcome : outcomes) {
    const Animation& animation = outcome.animation;
    // int times unsigned gives unsigned, as %u needs: 20 frames at 30 ms print 600 ms. The joined
    // strings are temporaries that live until printf returns, so their c_str() pointers stay valid
    // during the call.
    std::printf(
        "type %u %s: %d frames, %u ms: %s, %s%s\n", animation.type, animation.show ? "in" : "out",
        outcome.frames, outcome.frames * plan.intervalMs,
        JoinPath(plan.folder, WebpName(animation)).c_str(),
        JoinPath(plan.folder, SheetName(animation)).c_str(),
        plan.frames ? (", " + JoinPath(plan.folder, BaseName(animation)) + "/").c_str() : "");
  }
}

void PrintList() {
  const TypeCatalogue catalogue;
  Picture probe = BuiltinPicture(32, 24);
  for (unsigned type = kFirstType; type <= kLastType; ++type) {
    // Availability is tried in the "in" direction only, on the small probe picture.
    std::printf("%2u  %-22s %-9s %-36s %s", type, EffectClassName(type),
                LibraryAccepts(probe, type, true) ? "available" : "refused", EnglishName(type),
                catalogue.DescriptionOf(type).c_str());
    // From kFirstShiftedType on, the catalogue entry at the type's own number is printed beside
    // the description chosen for the type.
    if (type >= kFirstShiftedType) {
      std::printf("  (entry %u: %s)", type, catalogue.EntryAt(type).c_str());
    }
    std::printf("\n");
  }
}

// Expects outcomes that passed ExitCodeOf, so each is either Done or NotAvailable.
int WriteGallery(const std::vector<RenderOutcome>& outcomes, const RenderOptions& options) {
  GallerySettings settings;
  settings.width = options.width;
  settings.height = options.height;
  settings.intervalMs = options.intervalMs;
  settings.pictureName = options.input.empty() ? "the built-in picture" : options.input;
  const TypeCatalogue catalogue;
  std::string module, why, error;
  // A missing module is no failure: the reason is printed and the gallery goes on without the
  // playground. The flag must be set before GalleryPage is called, which receives it in the
  // settings.
  settings.playground = ReadPlaygroundModule(module, why);
  if (settings.playground) {
    const std::string playground = PlaygroundPage(module, catalogue, settings);
    // Written before index.html, so a failure here leaves no new index page behind.
    if (!WriteWholeFile(JoinPath(options.out, "playground.html"), playground.data(),
                        playground.size(), error)) {
      return Fail(kExitCannotWrite, error);
    }
  } else {
    std::printf("playground: playground.html not written: %s\n", why.c_str());
  }
  const std::string page = GalleryPage(outcomes, catalogue, settings);
  const std::string path = JoinPath(options.out, "index.html");
  if (!WriteWholeFile(path, page.data(), page.size(), error)) return Fail(kExitCannotWrite, error);
  size_t available = 0;
  // The comparison adds 1 for a finished animation and 0 for a refused one.
  for (const RenderOutcome& outcome : outcomes) available += outcome.status == RenderStatus::Done;
  std::printf("gallery: %zu of %zu animations rendered%s\n", available, outcomes.size(),
              available < outcomes.size() ? "; the others are not available yet" : "");
  if (settings.playground) {
    std::printf("playground: %s\n", AbsolutePath(JoinPath(options.out, "playground.html")).c_str());
  }
  // AbsolutePath resolves existing paths only, so it is called after the file has been written.
  std::printf("open %s\n", AbsolutePath(path).c_str());
  return 0;
}

int Run(const RenderOptions& options) {
  std::string error;
  Picture picture;
  if (!LoadPicture(options, picture, error)) return Fail(kExitBadPicture, error);
  const std::vector<Animation> animations = AnimationsOf(options);
  // The gallery skips this check, because there a refused type is an outcome to show and not an
  // error.
  if (!options.gallery && !AllAccepted(picture, animations, error)) {
    return Fail(kExitRefused, error);
  }
  if (!PrepareOutputFolder(options.out, error)) return Fail(kExitCannotWrite, error);

  const OutputPlan plan{options.out, options.intervalMs, options.frames};
  const std::vector<RenderOutcome> outcomes =
      RenderAnimations(picture, animations, plan, JobCount(options));
  const int code = ExitCodeOf(outcomes, options.gallery);
  // Any failure or interruption ends the run here, before the gallery pages or the list of written
  // files.
  if (code != 0) return code;
  if (options.gallery) return WriteGallery(outcomes, options);
  PrintWritten(outcomes, plan);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  RenderOptions options;
  std::string error;
  // A command line that fails to parse is reported even if it also asks for help. The usage goes
  // first, so that the error is the last thing on the screen.
  if (!ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "%s\n", UsageText());
    return Fail(kExitBadCommandLine, error);
  }
  if (options.help) {
    std::printf("%s", UsageText());
    return 0;
  }
  if (options.list) {
    PrintList();
    return 0;
  }
  // Installed only for the rendering run; while the help or the list is printed, the signals keep
  // their default effect.
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  return Run(options);
}
