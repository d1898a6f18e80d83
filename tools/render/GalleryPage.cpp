/*
 * Builds the gallery's HTML page as one string, with its style and script inline. GalleryPage
 * indexes the render outcomes by type and direction, writes the introduction, then asks CardOf for
 * a card per type that has an outcome. A card joins the names from NamesOf with two figures from
 * FigureOf, one for each direction. Nothing is written to disk or checked there: the page only
 * refers to the pictures by name, and its script counts in the browser which of them loaded.
 */
#include "GalleryPage.h"

#include <map>
#include <sstream>

namespace {

// The class names are shared with the markup written below, and the script also finds its elements
// by "animation", "unavailable" and the id "load-check", so a rename has to be made in all places.
// The checkerboard is two diagonal gradients on a 16-pixel tile, the second shifted by 8 pixels
// both ways, which together make 8-pixel squares.
const char kStyle[] = R"(
body { font-family: sans-serif; margin: 16px; background: #f4f4f6; color: #222; }
h1 { font-size: 22px; margin: 0 0 8px; }
p.about, p.notice { max-width: 70em; line-height: 1.4; }
p.notice { background: #fff6d8; border: 1px solid #e0c870; padding: 8px 12px; }
#load-check { font-size: 13px; color: #555; }
.cards { display: flex; flex-wrap: wrap; gap: 12px; }
.card { background: #fff; border: 1px solid #ccd; border-radius: 6px; padding: 8px; }
.card h2 { font-size: 18px; margin: 0 0 4px; }
.card .names, .card .class { font-size: 13px; margin: 2px 0; }
.card .english { font-size: 14px; font-weight: bold; margin: 2px 0; }
.card .class { font-family: monospace; color: #335; }
:lang(zh-CN) { font-family: "Noto Sans CJK SC", "Source Han Sans SC", "WenQuanYi Micro Hei",
  "Microsoft YaHei", "PingFang SC", sans-serif; }
.card .shifted { color: #864; }
.pair { display: flex; gap: 8px; margin-top: 6px; }
figure { margin: 0; }
figcaption { font-size: 12px; color: #444; margin-top: 3px; }
.checker { display: block; line-height: 0;
  background-color: #ccc;
  background-image: linear-gradient(45deg, #999 25%, transparent 25%, transparent 75%, #999 75%),
                    linear-gradient(45deg, #999 25%, transparent 25%, transparent 75%, #999 75%);
  background-size: 16px 16px; background-position: 0 0, 8px 8px; }
.unavailable { display: flex; align-items: center; justify-content: center;
  background: #eee; color: #888; border: 1px dashed #bbb; font-size: 14px; }
)";

// Marks the result in the page itself, so that a headless browser can read it from the DOM.
const char kScript[] = R"(
window.addEventListener('load', function () {
  var images = Array.prototype.slice.call(document.querySelectorAll('img.animation'));
  var broken = images.filter(function (img) { return !(img.complete && img.naturalWidth > 0); });
  var check = document.getElementById('load-check');
  check.setAttribute('data-loaded', String(images.length - broken.length));
  check.setAttribute('data-broken', String(broken.length));
  check.setAttribute('data-broken-names',
                     broken.map(function (img) { return img.getAttribute('src'); }).join(' '));
  check.setAttribute('data-unavailable',
                     String(document.querySelectorAll('.unavailable').length));
  check.setAttribute('data-status', broken.length === 0 ? 'ok' : 'broken');
  check.textContent = (images.length - broken.length) + ' of ' + images.length +
      ' animations loaded' + (broken.length ? '; broken: ' + check.getAttribute('data-broken-names') : '');
});
)";

// Makes text fit for element content and for attributes in double quotes; single quotes pass
// unchanged, so an attribute in single quotes would not be covered. Each character is looked at
// once, so the ampersand of an added entity is not escaped again. The bytes of a multi-byte UTF-8
// character match none of the cases and are copied as they are.
std::string Escape(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// Catalogue entries are Chinese on an English page: marked so, the browser picks a CJK font.
std::string Quoted(const std::string& entry) {
  // An empty entry gets a visible mark, so that it does not look like a pair of quotes with the
  // text lost.
  return entry.empty() ? "<i>(empty)</i>"
                       : "&ldquo;<span lang=\"zh-CN\">" + Escape(entry) + "</span>&rdquo;";
}

// Below kFirstShiftedType one line is enough, since the entry at the type's own position describes
// it. From there on two lines are written: type 70 shows the entry at position 70, marked as
// shifted, and then entry 71 as the one that describes it.
std::string NamesOf(unsigned type, const TypeCatalogue& catalogue) {
  std::ostringstream html;
  if (type < kFirstShiftedType) {
    html << "<p class=\"names\">catalogue entry " << type << ": " << Quoted(catalogue.EntryAt(type))
         << "</p>\n";
    return html.str();
  }
  html << "<p class=\"names shifted\">entry at position " << type << ": "
       << Quoted(catalogue.EntryAt(type)) << "</p>\n";
  // The last type has no next entry, so the card says so instead of naming a position beyond the
  // catalogue.
  if (type + 1 <= kLastType) {
    html << "<p class=\"names\">entry " << type + 1
         << ", which describes it: " << Quoted(catalogue.DescriptionOf(type)) << "</p>\n";
  } else {
    html << "<p class=\"names\">no entry describes it: the catalogue ends at " << kLastType
         << "</p>\n";
  }
  return html.str();
}

// A null outcome (this direction was not rendered) and one whose status is not Done give the same
// placeholder. It has the size the picture would have, so the two halves of a card stay aligned.
std::string FigureOf(const RenderOutcome* outcome, bool show, const GallerySettings& settings) {
  std::ostringstream html;
  const char* direction = show ? "in" : "out";
  html << "<figure>";
  if (outcome && outcome->status == RenderStatus::Done) {
    const Animation& animation = outcome->animation;
    // The two file names go in without Escape, so they must hold no character special to HTML.
    // They also have to be the names the files are saved under, or the picture counts as broken on
    // the page.
    html << "<a class=\"checker\" href=\"" << SheetName(animation) << "\" title=\"contact sheet\">"
         << "<img class=\"animation\" src=\"" << WebpName(animation) << "\" width=\""
         << settings.width << "\" height=\"" << settings.height << "\" alt=\"type "
         << animation.type << " " << direction << "\"></a>";
    // The time shown is one pass of the animation: 20 frames at 30 ms give 600 ms.
    html << "<figcaption>" << direction << ": " << outcome->frames << " frames, "
         << outcome->frames * settings.intervalMs << " ms</figcaption>";
  } else {
    html << "<div class=\"unavailable\" style=\"width:" << settings.width
         << "px;height:" << settings.height << "px\">not available</div>";
    html << "<figcaption>" << direction << ": not available</figcaption>";
  }
  html << "</figure>";
  return html.str();
}

std::string CardOf(unsigned type,
                   const std::map<std::pair<unsigned, bool>, const RenderOutcome*>& byAnimation,
                   const TypeCatalogue& catalogue, const GallerySettings& settings) {
  // A lookup that does not insert: a direction without an outcome gives null, which FigureOf shows
  // as not available.
  auto find = [&](bool show) -> const RenderOutcome* {
    auto found = byAnimation.find({type, show});
    return found == byAnimation.end() ? nullptr : found->second;
  };
  std::ostringstream html;
  // The id lets a link jump straight to a type, for example to #type-30.
  html << "<section class=\"card\" id=\"type-" << type << "\">\n";
  html << "<h2>" << type << "</h2>\n";
  html << "<p class=\"english\">" << Escape(EnglishName(type)) << "</p>\n"
       << NamesOf(type, catalogue);
  html << "<p class=\"class\">" << EffectClassName(type) << "</p>\n";
  html << "<div class=\"pair\">" << FigureOf(find(true), true, settings)
       << FigureOf(find(false), false, settings) << "</div>\n";
  html << "</section>\n";
  return html.str();
}

}  // namespace

std::string GalleryPage(const std::vector<RenderOutcome>& outcomes, const TypeCatalogue& catalogue,
                        const GallerySettings& settings) {
  // The map holds pointers into outcomes, which stay valid because the vector is not changed
  // during this call. If a type and direction occur twice, the later outcome is the one shown,
  // though both count in the totals.
  std::map<std::pair<unsigned, bool>, const RenderOutcome*> byAnimation;
  size_t available = 0;
  for (const RenderOutcome& outcome : outcomes) {
    byAnimation[{outcome.animation.type, outcome.animation.show}] = &outcome;
    if (outcome.status == RenderStatus::Done) ++available;
  }
  std::ostringstream html;
  // The script stands in the head, before the images exist; it can do so because it waits for the
  // window's load event.
  html << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
       << "<title>UIAnimation gallery</title>\n<style>" << kStyle << "</style>\n"
       << "<script>" << kScript << "</script>\n</head>\n<body>\n";
  html << "<h1>UIAnimation: every effect type, in and out</h1>\n";
  html << "<p class=\"about\">" << settings.width << " &times; " << settings.height << " pixels, "
       << settings.intervalMs << " ms a frame, drawn on " << Escape(settings.pictureName) << ". "
       << available << " of " << outcomes.size()
       << " animations available. Each animation loops; the checkerboard shows through where it "
          "is transparent. Click an animation for its contact sheet.</p>\n";
  // The numbers 64 and 78 to 80 are fixed text, while NamesOf goes by kFirstShiftedType: if the
  // catalogue or that constant changes, this paragraph must change too.
  html << "<p class=\"notice\">From type 64 on, the catalogue entry at a position names the "
          "effect of the next type number, as the library hands the catalogue out: type "
          "<i>t</i> draws what entry <i>t</i>&nbsp;+&nbsp;1 names. Each card from 64 on shows "
          "both the entry at the type's own position and the entry at the next position, which "
          "describes it. Entries 78 to 80 are empty.</p>\n";
  if (settings.playground) {
    html << "<p class=\"about\"><a href=\"playground.html\">The playground</a> plays any type "
            "live in the browser, on the built-in picture or one of yours: the library itself, "
            "compiled to WebAssembly.</p>\n";
  }
  // The script replaces this text and status once the page has loaded. A status still "pending"
  // means that the check has not run, which a reader of the DOM must not take for "ok".
  html << "<p id=\"load-check\" data-status=\"pending\">checking animations&hellip;</p>\n";
  html << "<div class=\"cards\">\n";
  // Goes by type number, so the cards are in order whatever the order of outcomes. A type with an
  // outcome in just one direction still gets a card, as does one whose rendering failed; a type
  // with none is left out, which keeps a page for a few types short.
  for (unsigned type = kFirstType; type <= kLastType; ++type) {
    if (byAnimation.count({type, true}) || byAnimation.count({type, false})) {
      html << CardOf(type, byAnimation, catalogue, settings);
    }
  }
  html << "</div>\n</body>\n</html>\n";
  return html.str();
}
