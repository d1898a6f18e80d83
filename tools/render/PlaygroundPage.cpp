/*
 * Finds the WebAssembly module's script and builds the text of playground.html around it; nothing
 * is written to disk here. ReadPlaygroundModule loads the script from the folder of the running
 * executable, and the caller passes that text on to PlaygroundPage. The page holds its style and
 * body, then two script elements. The first defines the constant PLAYGROUND with the limits, the
 * initial settings, the type table, and the worker's and the module's source as string literals.
 * The second is the page's own code, placed after it so that the constant already exists when that
 * code runs.
 */
#include "PlaygroundPage.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "Options.h"

// These are read as C strings below, so each array must end in a null byte and hold none before
// it.
extern const char kPlayground_playground_html[];
extern const char kPlayground_playground_css[];
extern const char kPlayground_playground_js[];
extern const char kPlayground_worker_js[];

namespace {

const char kModuleName[] = "uianim-playground.js";

// readlink adds no terminating null, so the string is built from the returned length. An
// executable at /opt/tools/uianim-render gives /opt/tools; when the link cannot be read, the
// current folder is used.
std::string ExecutableFolder() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  const std::string executable(path, static_cast<size_t>(length));
  const size_t slash = executable.rfind('/');
  return slash == std::string::npos ? "." : executable.substr(0, slash);
}

// A JavaScript string literal that is also safe inside a <script> element: '<' is escaped, so
// that no "</script>" in the text can end the element. Other UTF-8 passes as it is.
std::string JsString(const std::string& text) {
  std::string quoted = "\"";
  // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for negative values below 0x20.
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        quoted += "\\\"";
        break;
      case '\\':
        quoted += "\\\\";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '<':
        quoted += "\\u003c";
        break;
      default:
        if (c < 0x20) {
          static const char kHex[] = "0123456789abcdef";
          quoted += "\\u00";
          quoted += kHex[c >> 4];
          quoted += kHex[c & 15];
        } else {
          quoted += static_cast<char>(c);
        }
    }
  }
  return quoted + "\"";
}

// The type table the page's menus are made from: number, English name, class and the
// catalogue entry that describes the type (empty when none does).
std::string TypeTable(const TypeCatalogue& catalogue) {
  std::ostringstream json;
  json << "[";
  for (unsigned type = kFirstType; type <= kLastType; ++type) {
    json << (type == kFirstType ? "\n" : ",\n") << "{\"type\":" << type
         << ",\"english\":" << JsString(EnglishName(type))
         << ",\"className\":" << JsString(EffectClassName(type))
         << ",\"catalogue\":" << JsString(catalogue.DescriptionOf(type)) << "}";
  }
  json << "]";
  return json.str();
}

}  // namespace

bool ReadPlaygroundModule(std::string& module, std::string& why) {
  const std::string path = ExecutableFolder() + "/" + kModuleName;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    why = path + " is missing (build with -DUIANIM_BUILD_PLAYGROUND=ON, which needs emscripten)";
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  module = text.str();
  if (!file.good() && !file.eof()) {
    why = "cannot read " + path;
    return false;
  }
  return true;
}

std::string PlaygroundPage(const std::string& module, const TypeCatalogue& catalogue,
                           const GallerySettings& settings) {
  std::ostringstream html;
  html << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
       << "<title>UIAnimation playground</title>\n<style>" << kPlayground_playground_css
       << "</style>\n</head>\n<body>\n"
       << kPlayground_playground_html;
  html << "<script>\nconst PLAYGROUND = {\n  largestSide: " << kLargestSide
       << ",\n  longestInterval: " << kLongestIntervalMs << ",\n  width: " << settings.width
       << ",\n  height: " << settings.height << ",\n  interval: " << settings.intervalMs
       << ",\n  types: " << TypeTable(catalogue)
       << ",\n  worker: " << JsString(kPlayground_worker_js) << ",\n  module: " << JsString(module)
       << "\n};\n</script>\n";
  html << "<script>\n" << kPlayground_playground_js << "</script>\n</body>\n</html>\n";
  return html.str();
}
