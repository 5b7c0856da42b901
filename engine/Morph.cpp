// SPDX-License-Identifier: GPL-3.0-or-later
// The document operations of TMorph0 and TMorphing: properties, points, triangles, selection,
// modes and the status text.
#include "Morph.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

#include "Canvas.h"
#include "Dialogs.h"
#include "MorphError.h"

namespace qv {

namespace {

// A-Z folded to upper case, nothing else: file names are compared this way.
std::string UpperAZ(std::string s) {
  // Only ASCII letters are folded; the bytes of multibyte UTF-8 characters are left as they are.
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// The folder of a path, up to and including its last separator ("/" or "\") or ":".
std::string FolderOf(const std::string& path) {
  // For example, "C:\pics\a.jpg" gives "C:\pics\", "C:a.jpg" gives "C:" and "a.jpg" gives "".
  size_t pos = path.find_last_of("/\\:");
  return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

// The modified flag is set only on a real change, so storing the same value leaves it as it was.
template <typename T>
void SetAndMark(T& field, const T& value, bool& modified) {
  if (field != value) {
    field = value;
    modified = true;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TMorph0

TMorph0::TMorph0()
    : FBackGround(std::make_unique<TBackGround>(this)),
      FBgBmp(std::make_unique<TBitmap>(pf24bit)) {}

TMorph0::~TMorph0() = default;

// Any change of either side marks the document modified. The values are stored even when they are
// unchanged.
void TMorph0::setTargetImageSize(int32_t aWidth, int32_t aHeight) {
  if (aWidth != FWidth || aHeight != FHeight) FModified = true;
  FWidth = aWidth;
  FHeight = aHeight;
}

void TMorph0::Save() { SaveToFile(FFileName); }

// This covers all ten fields of TMorph0, so a new field must be added here too. Each background's
// FOwner is pointed back at the document that now holds it, because TBackGround keeps a raw owner
// pointer.
void TMorph0::SwapDocument(TMorph0& other) {
  std::swap(FBackGround, other.FBackGround);
  FBackGround->FOwner = this;
  other.FBackGround->FOwner = &other;
  std::swap(FBgBmp, other.FBgBmp);
  std::swap(FModified, other.FModified);
  std::swap(FInterlaceType, other.FInterlaceType);
  std::swap(FFramesPerSecond, other.FFramesPerSecond);
  std::swap(FBGFormatIndex, other.FBGFormatIndex);
  std::swap(FWidth, other.FWidth);
  std::swap(FHeight, other.FHeight);
  std::swap(FFileName, other.FFileName);
  std::swap(FShowCompressDialog, other.FShowCompressDialog);
}

// Only EMorphError is caught; any other exception passes on to the caller.
bool TMorph0::SaveOrReport(const std::string& fn) {
  try {
    SaveToFile(fn);
    return true;
  } catch (const EMorphError& e) {
    Dialogs().ShowError(e.what());
    return false;
  }
}

void TMorph0::SetFramesPerSecond(int32_t v) { SetAndMark(FFramesPerSecond, v, FModified); }

void TMorph0::SetInterlaceType(TInterlaceType v) { SetAndMark(FInterlaceType, v, FModified); }

void TMorph0::SetShowCompressDialog(bool v) { SetAndMark(FShowCompressDialog, v, FModified); }

// ---------------------------------------------------------------------------------------------
// TMorphing: document

TMorphing::TMorphing()
    : FSource1(std::make_unique<TMorphSource>(this)),
      FSource2(std::make_unique<TMorphSource>(this)),
      FTargetBmp(std::make_unique<TBitmap>(pf32bit)),
      FTargetRectIdxBmp(std::make_unique<TBitmap>(pf32bit)) {
  // FFramesPerSecond and FShowCompressDialog differ from TMorph0's defaults (0 and false); the
  // other values repeat the in-class initializers.
  FGridColor = 56797;
  FFramesPerSecond = 25;
  FFramesMorph = 100;
  FModified = false;
  FShowCompressDialog = true;
  FSmoothAtStart = true;
  FSmoothAtEnd = true;
  FCurrentZoom = 1000;
}

// The pixel buffers are released before the bitmaps and sources they belong with are destroyed.
TMorphing::~TMorphing() { FreePixBuffers(); }

// Every TMorphing member is exchanged here, so a new member needs its own swap line.
void TMorphing::SwapContent(TMorphing& other) {
  SwapDocument(other);
  std::swap(FSource1, other.FSource1);
  std::swap(FSource2, other.FSource2);
  // After the pointer swap each source still names its old document, so both documents' sources
  // are pointed back at their new owner.
  for (TMorphing* m : {this, &other}) {
    m->FSource1->FOwner = m;
    m->FSource2->FOwner = m;
  }
  // The bitmaps keep their memory: the target's pixel pointer goes with its bitmap.
  std::swap(FTargetBmp, other.FTargetBmp);
  std::swap(FTargetPix, other.FTargetPix);
  std::swap(FMorphMode, other.FMorphMode);
  std::swap(FVersion, other.FVersion);
  std::swap(FSelectedAngleCount, other.FSelectedAngleCount);
  std::swap(FSelectedAngles, other.FSelectedAngles);
  std::swap(FTriangles, other.FTriangles);
  std::swap(FTargetAngles, other.FTargetAngles);
  std::swap(FTargetRectIdxBmp, other.FTargetRectIdxBmp);
  std::swap(FIndexMapCurrent, other.FIndexMapCurrent);
  std::swap(FIndex16, other.FIndex16);
  std::swap(FIndexMap16, other.FIndexMap16);
  std::swap(FIndexMap16W, other.FIndexMap16W);
  std::swap(FIndexMap16H, other.FIndexMap16H);
  std::swap(FIndexRasterStale, other.FIndexRasterStale);
  std::swap(FCurrentZoom, other.FCurrentZoom);
  std::swap(FTriangleTarget, other.FTriangleTarget);
  std::swap(FTriangleSource1, other.FTriangleSource1);
  std::swap(FTriangleSource2, other.FTriangleSource2);
  std::swap(FStillImagesAtEnd, other.FStillImagesAtEnd);
  std::swap(FStillImagesAtStart, other.FStillImagesAtStart);
  std::swap(FFramesMorph, other.FFramesMorph);
  std::swap(FGridColor, other.FGridColor);
  std::swap(FSmoothAtStart, other.FSmoothAtStart);
  std::swap(FSmoothAtEnd, other.FSmoothAtEnd);
  std::swap(FWithBG, other.FWithBG);
  std::swap(FOffset, other.FOffset);
  std::swap(FSubSeq, other.FSubSeq);
  std::swap(FHorzAlign, other.FHorzAlign);
}

// Clear runs first so that setTargetImageSize works on an empty document. SetMorphMode(FMorphMode)
// reapplies the current mode, which empties the selection and, in point mode, seeds the corner
// points. Modified is cleared last because the setters before it may have set it.
void TMorphing::NewProject(const std::string& fn, int32_t aWidth, int32_t aHeight) {
  Clear();
  FFileName = fn;
  setTargetImageSize(aWidth, aHeight);
  SetMorphMode(FMorphMode);
  FShowCompressDialog = true;
  SetSmoothAtStart(true);
  SetSmoothAtEnd(true);
  FModified = false;
}

// Settings and the file name are kept. The target bitmap is painted white at whatever size it has
// now.
void TMorphing::Clear() {
  FSource1->Reset();
  FSource2->Reset();
  FreePixBuffers();
  TCanvas& c = FTargetBmp->Canvas();
  c.SetBrushStyle(bsSolid);
  c.SetBrushColor(0xFFFFFF);
  c.FillRect(Rect(0, 0, FTargetBmp->Width(), FTargetBmp->Height()));
  FTriangles.clear();
  FSelectedAngleCount = 0;
}

// Each point list travels with its source. Triangles name indexes valid in both lists, so they
// stay valid after the swap.
void TMorphing::Backwards() {
  std::swap(FSource1, FSource2);
  FModified = true;
}

// The empty string comes only from a value outside the three modes.
std::string TMorphing::ModusAsString() const {
  switch (FMorphMode) {
    case mm_ImgSel:
      return "ImageSelect";
    case mm_Points:
      return "Pointsetting";
    case mm_Net:
      return "Triangles";
  }
  return "";
}

// The parts are separated by "\r". For example, points 3 and 7 selected give "ausgewähte Punkte: 2
// (3,7)", and no selection gives "(…)" with nothing between the brackets, since the pop removes
// only a trailing comma.
std::string TMorphing::GetStatusAsString() const {
  std::string s = "ausgewähte Punkte: " + std::to_string(FSelectedAngleCount) + "  (";
  for (int32_t i = 0; i < FSelectedAngleCount; ++i) s += std::to_string(FSelectedAngles[i]) + ",";
  if (!s.empty() && s.back() == ',') s.pop_back();
  s += ")\r";
  s += "Modus: " + ModusAsString() + "\r";
  s += std::to_string(FSource1->AngleCount()) + " Punkte, " + std::to_string(FTriangles.size()) +
       " Dreiecke";
  if (arePicturesInSameDir()) s += "\rQuellbilder liegen im selben Ordner";
  return s;
}

// Folders are compared after A-Z folding. A project name without a folder matches only pictures
// without one, and the background counts only when it is a picture.
bool TMorphing::arePicturesInSameDir() const {
  const std::string d = UpperAZ(FolderOf(FFileName));
  if (UpperAZ(FolderOf(FSource1->SourceImageName())) != d) return false;
  if (UpperAZ(FolderOf(FSource2->SourceImageName())) != d) return false;
  if (FBackGround->BgType() == bg_Pict &&
      UpperAZ(FolderOf(FBackGround->BGPictureName())) != d)
    return false;
  return true;
}

// For example, "C:\x\Film.v1.mrp" gives "Film.v1". A name that is only an extension, such as
// ".mrp", gives "?".
std::string TMorphing::Name() const {
  size_t slash = FFileName.find_last_of("/\\:");
  std::string base = slash == std::string::npos ? FFileName : FFileName.substr(slash + 1);
  size_t dot = base.find_last_of('.');
  if (dot != std::string::npos) base.resize(dot);
  return base.empty() ? "?" : base;
}

// ---------------------------------------------------------------------------------------------
// TMorphing: properties

void TMorphing::SetFramesMorph(int32_t v) { SetAndMark(FFramesMorph, v, FModified); }
void TMorphing::SetStillImagesAtStart(int32_t v) { SetAndMark(FStillImagesAtStart, v, FModified); }
void TMorphing::SetStillImagesAtEnd(int32_t v) { SetAndMark(FStillImagesAtEnd, v, FModified); }
void TMorphing::SetSmoothAtStart(bool v) { SetAndMark(FSmoothAtStart, v, FModified); }
void TMorphing::SetSmoothAtEnd(bool v) { SetAndMark(FSmoothAtEnd, v, FModified); }
void TMorphing::SetSubSeq(int32_t v) { SetAndMark(FSubSeq, v, FModified); }
void TMorphing::SetHorzAlign(THorzAlign v) { SetAndMark(FHorzAlign, v, FModified); }
void TMorphing::SetOffset(TPoint v) { SetAndMark(FOffset, v, FModified); }

// Unlike the SetAndMark setters, SetGridColor and SetwithBG mark the document modified even when
// the value does not change.
void TMorphing::SetGridColor(TColor v) {
  FGridColor = v;
  FModified = true;
}

void TMorphing::SetwithBG(bool v) {
  FWithBG = v;
  FModified = true;
}

// Any mode change empties the selection, and the masks are freed outside net mode. The first
// switch to point mode with no points puts the four corners of Source1's result size into both
// sources as indexes 0 to 3. For example, 640 x 480 gives (0,0), (639,0), (639,479) and (0,479).
void TMorphing::SetMorphMode(TMorphEditMode Value) {
  FMorphMode = Value;
  Select0Point();
  if (Value != mm_Net) FreeTriangleMasks();
  if (Value == mm_Points && FSource1->FAngles.empty()) {
    const int32_t W = FSource1->FResultWidth, H = FSource1->FResultHeight;
    TAngleArray corners{{0, 0}, {W - 1, 0}, {W - 1, H - 1}, {0, H - 1}};
    FSource1->FAngles = corners;
    FSource2->FAngles = corners;
  }
}

// ---------------------------------------------------------------------------------------------
// TMorphing: points

TPoint TMorphing::MirrorPoint(TPoint pt, const TMorphSource& from, const TMorphSource& to) const {
  // The nearest point by Manhattan distance is searched from index 4 on, skipping the corners;
  // when only the corners exist, k stays 0. The new point keeps its offset from that point,
  // measured against the partner. For example, F[5]=(100,100), partner (120,90) and pt (105,110)
  // give q=(125,100) before clamping.
  const TAngleArray& F = from.FAngles;
  if (F.empty()) return pt;
  size_t k = 0;
  // The strict < keeps the lower index when two points are equally near.
  int64_t best = INT_MAX;
  for (size_t j = 4; j < F.size(); ++j) {
    int64_t d = std::llabs(int64_t(pt.X) - F[j].X) + std::llabs(int64_t(pt.Y) - F[j].Y);
    if (d < best) {
      best = d;
      k = j;
    }
  }
  // The partner list has the same length; guard anyway against an uneven document.
  TPoint partner = k < to.FAngles.size() ? to.FAngles[k] : F[k];
  TPoint q{int32_t(int64_t(pt.X) - F[k].X + partner.X), int32_t(int64_t(pt.Y) - F[k].Y + partner.Y)};
  to.ClampPoint(q);
  return q;
}

// The mirrored point is computed before either list grows, so the new point is never its own
// neighbour. Both lists grow by one and keep equal lengths.
void TMorphing::AddPoint(TMorphSource& ms, TPoint pt) {
  TMorphSource& other = OtherSource(ms);
  other.AddPoint(MirrorPoint(pt, ms, other));
  ms.AddPoint(pt);
  FModified = true;
}

// Triangles using point i go first, then the point leaves both lists, then higher indexes in the
// remaining triangles move down. For example, deleting point 4 turns (2,5,7) into (2,4,6).
void TMorphing::DeletePoint(int32_t i) {
  if (i < 0 || i >= FSource1->AngleCount()) return;
  DeleteTrianglesContaining(i);
  FSource1->DeletePoint(i);
  FSource2->DeletePoint(i);
  HandleTrianglesContaining(i);
}

// ---------------------------------------------------------------------------------------------
// TMorphing: triangles

void TMorphing::AppendTriangle(const TTrianglePerIndex& t) {
  FTriangles.push_back(t);
  FModified = true;
}

void TMorphing::AddSelectedTriangle() {
  if (FSelectedAngleCount != 3) return;
  AppendTriangle(FSelectedAngles);
  RefreshTriangleMasks();
}

// The match ignores vertex order. DeleteTriangle refreshes the masks itself.
void TMorphing::ToggleSelectedTriangle() {
  if (FSelectedAngleCount != 3) return;
  int32_t k = GetTriangleIndex(FSelectedAngles);
  if (k < 0) {
    AppendTriangle(FSelectedAngles);
    RefreshTriangleMasks();
  } else {
    DeleteTriangle(k);
  }
}

void TMorphing::DeleteTriangle(int32_t i) {
  if (i < 0 || i >= TriangleCount()) return;
  FTriangles.erase(FTriangles.begin() + i);
  RefreshTriangleMasks();
  FModified = true;
}

bool TMorphing::TriangleHasPoint(int32_t a, const TTrianglePerIndex& t) {
  return t[0] == a || t[1] == a || t[2] == a;
}

// A triangle matches when it contains all three indexes in any order, so (1,2,3) matches (3,1,2).
int32_t TMorphing::GetTriangleIndex(const TTrianglePerIndex& aTriangle) const {
  for (size_t i = 0; i < FTriangles.size(); ++i) {
    const auto& t = FTriangles[i];
    if (TriangleHasPoint(aTriangle[0], t) && TriangleHasPoint(aTriangle[1], t) &&
        TriangleHasPoint(aTriangle[2], t))
      return int32_t(i);
  }
  return -1;
}

// Walking backwards means an erase never shifts a triangle that has not been visited yet.
void TMorphing::DeleteTrianglesContaining(int32_t aPointIndex) {
  for (int32_t i = TriangleCount() - 1; i >= 0; --i)
    if (TriangleHasPoint(aPointIndex, FTriangles[i])) DeleteTriangle(i);
}

// Triangles that still name the point are skipped. After DeleteTrianglesContaining none of them
// remain.
void TMorphing::HandleTrianglesContaining(int32_t aPointIndex) {
  for (int32_t i = TriangleCount() - 1; i >= 0; --i)
    if (!TriangleHasPoint(aPointIndex, FTriangles[i])) DecIndexesAbove(aPointIndex, FTriangles[i]);
}

void TMorphing::DecIndexesAbove(int32_t aPointIndex, TTrianglePerIndex& aTriangle) {
  for (int32_t& idx : aTriangle)
    if (idx > aPointIndex) --idx;
}

// An index is valid only below the smaller of the two point counts.
void TMorphing::DropInvalidTriangles() {
  const int32_t n = std::min(FSource1->AngleCount(), FSource2->AngleCount());
  std::erase_if(FTriangles, [n](const TTrianglePerIndex& t) {
    return std::any_of(t.begin(), t.end(), [n](int32_t i) { return i < 0 || i >= n; });
  });
}

// ---------------------------------------------------------------------------------------------
// TMorphing: selection

void TMorphing::Select1Point(int32_t aPointIndex) {
  // A negative index empties the selection.
  if (aPointIndex < 0) {
    FSelectedAngleCount = 0;
    return;
  }
  FSelectedAngleCount = 1;
  FSelectedAngles[0] = aPointIndex;
}

void TMorphing::Select3Points(const TTrianglePerIndex& t3) {
  FSelectedAngleCount = 3;
  FSelectedAngles = t3;
}

void TMorphing::SelectTrianglePoints(int32_t triangleIndex) {
  if (triangleIndex < 0 || triangleIndex >= TriangleCount()) return;
  Select3Points(FTriangles[triangleIndex]);
}

bool TMorphing::IsPointSelected(int32_t a) const {
  for (int32_t i = 0; i < FSelectedAngleCount; ++i)
    if (FSelectedAngles[i] == a) return true;
  return false;
}

// Answers 1 when the point was already selected, which leaves only that point selected. On the
// third point the selection is emptied, and the call answers -2 if the triangle existed and was
// deleted, or 0 if it was added. Otherwise it answers the new count, 1 or 2. For example, picking
// 4, 9 and 12 answers 1, 2 and 0; picking them again ends with -2.
int32_t TMorphing::AddSelectedPoint(int32_t aPointIndex) {
  if (IsPointSelected(aPointIndex)) {
    Select1Point(aPointIndex);
    return 1;
  }
  // The count is capped at 3. FSelectedAngles keeps its values even after the count drops back to
  // 0.
  FSelectedAngleCount = std::min(FSelectedAngleCount + 1, 3);
  if (FSelectedAngleCount == 3) {
    FSelectedAngleCount = 0;
    FSelectedAngles[2] = aPointIndex;
    int32_t k = GetTriangleIndex(FSelectedAngles);
    if (k >= 0) {
      DeleteTriangle(k);
      return -2;
    }
    AppendTriangle(FSelectedAngles);
    RefreshTriangleMasks();
    return 0;
  }
  FSelectedAngles[FSelectedAngleCount - 1] = aPointIndex;
  return FSelectedAngleCount;
}

}  // namespace qv
