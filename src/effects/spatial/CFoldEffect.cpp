/*
 * Folds the picture like a concertina, in columns for type 75 and in rows for any other type. Init
 * cuts it into panels once; each frame then turns the panels, lays their projected quads side by
 * side about the middle of the target and warps them in one call. The three panel vectors run in
 * parallel, one entry per panel, so they must change size together. The fold depends on the frame
 * number alone, not on earlier frames.
 */
#include "effects/spatial/CFoldEffect.h"

#include <algorithm>

#include "effects/spatial/TurnFrame.h"
#include "projection/QuadBuilders.h"
#include "projection/Warp.h"
#include "raster/Convert.h"
#include "raster/Raster.h"

namespace {

constexpr uint32_t kColumnFoldType = 75;
constexpr int32_t kMinPanel = 20;
constexpr int32_t kMaxPanel = 60;

// The quad's size along the fold axis: its bottom edge for column panels, its right edge for
// row panels.
float ExtentOf(bool foldsColumns, const QuadF& quad) {
  return foldsColumns ? quad.p2.x - quad.p3.x : quad.p2.y - quad.p1.y;
}

// (extent + sum) truncated, as the fan is measured and laid out line by line.
int32_t AddExtent(float extent, int32_t sum) {
  // The fraction is dropped at every panel: two extents of 19.6 add up to 19, then 38, not 39.
  return TruncToInt(static_cast<double>(extent) + static_cast<double>(sum));
}

}  // namespace

int CFoldEffect::Init(const AnimationItem& item) {
  const bool foldsColumns = item.type() == kColumnFoldType;
  const int32_t lines = foldsColumns ? item.width() : item.height();
  // A width of 250 gives 10 panels of 25; 150 gives seven of 20 and an eighth for the 10 columns
  // left over.
  const int32_t size = std::clamp(lines / 10, kMinPanel, kMaxPanel);
  panelCount = lines / size + (lines % size != 0 ? 1 : 0);
  const float lastColumn = static_cast<float>(item.width() - 1);
  const float lastRow = static_cast<float>(item.height() - 1);
  panels.clear();
  panels.reserve(static_cast<size_t>(panelCount));
  for (int32_t i = 0; i < panelCount; ++i) {
    const float first = static_cast<float>(i * size);
    // Neighbours share a line, and only the last panel is cut short: 150 columns end with 120 to
    // 140, then 140 to 149.
    const int32_t end = i * size + size;
    if (foldsColumns) {
      panels.push_back({first, 0, static_cast<float>(std::min(end, item.width() - 1)), lastRow});
    } else {
      panels.push_back(
          {0, first, lastColumn, static_cast<float>(std::min(end, item.height() - 1))});
    }
  }
  frameCount = 12;
  panelQuads.assign(static_cast<size_t>(panelCount), QuadF{});
  panelWarps.assign(static_cast<size_t>(panelCount), RegionWarp{});
  for (size_t i = 0; i < panels.size(); ++i) panelWarps[i].srcRect = RoundRect(panels[i]);
  return 1;
}

int CFoldEffect::Release() {
  panels.clear();
  panels.shrink_to_fit();
  panelQuads.clear();
  panelQuads.shrink_to_fit();
  panelWarps.clear();
  panelWarps.shrink_to_fit();
  return 1;
}

void CFoldEffect::ProjectPanels(bool foldsColumns, int32_t t) {
  const float angle = FrameAngle(t, 24);
  const TurnAxis axis = foldsColumns ? TurnAxis::kY : TurnAxis::kX;
  for (size_t i = 0; i < panels.size(); ++i) {
    // Neighbours turn in opposite senses, so the panels close into a zigzag.
    const Camera camera = TurnedCamera(axis, i % 2 == 0 ? -angle : angle);
    // Turning each panel about its own centre leaves gaps between the narrowed quads, which
    // LayOutPanels then closes.
    ProjectRect(panels[i], RectCenter(panels[i]), camera, panelQuads[i]);
  }
}

void CFoldEffect::LayOutPanels(bool foldsColumns, int32_t extent) {
  int32_t total = 0;
  for (const QuadF& quad : panelQuads) total = AddExtent(ExtentOf(foldsColumns, quad), total);
  // Centres the fan: 250 lines and a total of 130 start it at 60.
  int32_t position = static_cast<int32_t>((static_cast<int64_t>(extent) - total) / 2);
  for (QuadF& quad : panelQuads) {
    PointF* corners[4] = {&quad.p0, &quad.p1, &quad.p2, &quad.p3};
    if (foldsColumns) {
      const float shift = static_cast<float>(position) - quad.p3.x;
      for (PointF* corner : corners) corner->x += shift;
    } else {
      const float shift = static_cast<float>(position) - quad.p0.y;
      for (PointF* corner : corners) corner->y += shift;
    }
    position = AddExtent(ExtentOf(foldsColumns, quad), position);
  }
}

int CFoldEffect::DrawFrame(AnimationItem& item) {
  const bool foldsColumns = item.type() == kColumnFoldType;
  const int32_t frame = static_cast<int32_t>(item.frame);
  // t runs from 11 to 0 coming in, ending flat, and from 1 to 12 going out, ending edge-on at 90
  // degrees.
  const int32_t t = item.show() ? frameCount - frame : frame;
  if (PixelCount(item.width(), item.height()) > 0) {
    ProjectPanels(foldsColumns, t);
    LayOutPanels(foldsColumns, foldsColumns ? item.width() : item.height());
    for (size_t i = 0; i < panelWarps.size(); ++i) panelWarps[i].quad = panelQuads[i];
    // The target cleared, then every panel drawn over it in order.
    WarpRegionsToQuads(panelWarps.data(), panelWarps.size(), item.snapshot, item.width(),
                       RectI{0, 0, item.width(), item.height()}, item.pixels(), 0, 1);
  } else {
    ClearPicture(item.pixels(), item.width(), item.height());
  }
  if (frame == frameCount) item.finished = 1;
  return 1;
}
