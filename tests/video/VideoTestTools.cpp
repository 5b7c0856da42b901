// SPDX-License-Identifier: GPL-3.0-or-later
#include "VideoTestTools.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "MorphError.h"

namespace qv::test {

// The process id and a random number keep names apart between processes and between folders of one
// process; create_directories also makes any missing parents.
TTempDir::TTempDir() {
  std::random_device rd;
  FPath = std::filesystem::temp_directory_path() /
          ("quorvel-video-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
  std::filesystem::create_directories(FPath);
}

TTempDir::~TTempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of a destructor.
  std::filesystem::remove_all(FPath, ec);
}

std::string ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  // When the file did not open, nothing is inserted and the result stays empty.
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> HiddenFiles(const TTempDir& dir) {
  std::vector<std::string> names;
  // Only the folder's own entries are listed, not those of subfolders; a filename from
  // directory_iterator is never empty, so front() has a character to read.
  for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
    if (e.path().filename().string().front() == '.') names.push_back(e.path().filename().string());
  return names;
}

// Only EMorphError is caught; any other exception passes on to the test.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EMorphError& e) {
    return e.what();
  }
  return "";
}

std::string Quoted(const std::string& s) {
  std::string out = "'";
  // Each quote becomes '\'', which closes the quoted part, adds an escaped quote and reopens it:
  // it's turns into 'it'\''s'.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

int RunCommand(const std::string& command, std::string* output) {
  // Only standard output is read; commands add 2>&1 or 2>/dev/null to decide where their errors
  // go.
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return -1;
  std::array<char, 65536> buf;
  size_t n;
  // The pipe is read to its end before pclose, so the child never blocks on a full pipe; with
  // output null the bytes are dropped.
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
    if (output) output->append(buf.data(), n);
  int status = ::pclose(p);
  // The result is also -1 when the shell was ended by a signal; only a normal exit gives its exit
  // code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TProbe Probe(const std::string& file) {
  TProbe r;
  std::string out;
  // On a failed run, r keeps its defaults: Ok false and Packets -1.
  if (RunCommand("ffprobe -v error -select_streams v:0 -count_packets -show_entries "
                 "stream=codec_name,width,height,r_frame_rate,nb_read_packets -of "
                 "default=noprint_wrappers=1 " +
                     Quoted(file) + " 2>/dev/null",
                 &out) != 0)
    return r;
  std::istringstream in(out);
  std::string line;
  // ffprobe prints one key=value line per entry, such as r_frame_rate=25/1; lines without '=' are
  // skipped and unknown keys are ignored.
  while (std::getline(in, line)) {
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "codec_name") r.Codec = value;
    if (key == "r_frame_rate") r.Rate = value;
    if (key == "width") r.Width = std::atoi(value.c_str());
    if (key == "height") r.Height = std::atoi(value.c_str());
    if (key == "nb_read_packets") r.Packets = std::atoll(value.c_str());
  }
  // A file without a video stream gives no codec_name, so Ok is false.
  r.Ok = !r.Codec.empty();
  return r;
}

std::vector<std::vector<uint8_t>> DecodeWithFFmpeg(const std::string& file, int width, int height) {
  std::string out;
  RunCommand("ffmpeg -v quiet -i " + Quoted(file) + " -f rawvideo -pix_fmt bgr24 - 2>/dev/null",
             &out);
  // Frames are cut by size alone: 32 x 16 gives 1536 bytes each, and a trailing partial frame is
  // dropped.
  const size_t frameBytes = size_t(width) * height * 3;
  std::vector<std::vector<uint8_t>> frames;
  for (size_t pos = 0; pos + frameBytes <= out.size(); pos += frameBytes)
    frames.emplace_back(out.begin() + pos, out.begin() + pos + frameBytes);
  return frames;
}

bool EncodeTestFrames(const std::string& file, int w, int h, int fps, int frames,
                      const std::string& codecArgs) {
  const std::string raw = file + ".bgr";
  {
    std::ofstream out(raw, std::ios::binary);
    for (int n = 0; n < frames; ++n) {
      // rawvideo input wants rows from the top without padding, so each DIB is turned with
      // TopDown.
      auto pixels = TopDown(TestFrame(w, h, n), w, h);
      out.write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size()));
    }
  }
  // The stream above is closed at the end of its block, so ffmpeg reads the complete raw file.
  const bool ok =
      RunCommand("ffmpeg -v error -y -f rawvideo -pix_fmt bgr24 -s " + std::to_string(w) + "x" +
                 std::to_string(h) + " -r " + std::to_string(fps) + " -i " + Quoted(raw) + " " +
                 codecArgs + " " + Quoted(file) + " 2>&1") == 0;
  // The raw file is removed whether ffmpeg succeeded or not.
  std::filesystem::remove(raw);
  return ok;
}

bool MakeSoundOnlyAVI(const std::string& file) {
  return RunCommand("ffmpeg -v error -y -f lavfi -i sine=duration=1 -c:a pcm_s16le " +
                    Quoted(file) + " 2>&1") == 0;
}

std::vector<uint8_t> TestFrame(int width, int height, int n) {
  // Rows round up to four bytes: width 10 gives 30 bytes, stored in 32.
  const int stride = (width * 3 + 3) / 4 * 4;
  std::vector<uint8_t> dib(size_t(stride) * height, 0);
  // The square is a quarter of the smaller side and at least 4 pixels; for 32 x 16 it is 4.
  const int sq = std::max(4, std::min(width, height) / 4);
  // The square moves 7 right and 3 down per frame and wraps; max(1, ...) keeps the modulus above
  // zero. For frame 3 at 32 x 16: sx = 21 % 28 = 21, sy = 9 % 12 = 9.
  const int sx = (n * 7) % std::max(1, width - sq), sy = (n * 3) % std::max(1, height - sq);
  for (int y = 0; y < height; ++y) {
    // Picture row y is stored at row height-1-y, bottom-up as in a DIB.
    uint8_t* row = dib.data() + size_t(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      bool inSquare = x >= sx && x < sx + sq && y >= sy && y < sy + sq;
      // Bytes are in BGR order; outside the square, blue rises from left to right and green from
      // top to bottom.
      row[3 * x] = uint8_t(inSquare ? 230 : x * 255 / std::max(1, width - 1));
      row[3 * x + 1] = uint8_t(inSquare ? 40 : y * 255 / std::max(1, height - 1));
      row[3 * x + 2] = uint8_t((x + y) / 2 + 37 * n);  // wraps: every frame differs clearly
    }
  }
  return dib;
}

std::vector<uint8_t> TopDown(const std::vector<uint8_t>& dib, int width, int height) {
  // row leaves out the padding that stride includes.
  const size_t stride = size_t(width * 3 + 3) / 4 * 4, row = size_t(width) * 3;
  std::vector<uint8_t> out(row * height);
  for (int y = 0; y < height; ++y)
    std::copy_n(dib.begin() + (height - 1 - y) * stride, row, out.begin() + y * row);
  return out;
}

double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  // 1e9 lies above any real mean, which is at most 255, so a size mismatch or empty input never
  // passes a threshold.
  if (a.size() != b.size() || a.empty()) return 1e9;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
  return sum / double(a.size());
}

// Reads the first four characters the way Le32 reads a chunk id from the file, so Tag("RIFF")
// equals the id as read from disk; s needs at least four bytes.
uint32_t Tag(const char* s) {
  return Le32(reinterpret_cast<const uint8_t*>(s));
}
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t Le16(const uint8_t* p) {
  return uint16_t(p[0] | (p[1] << 8));
}

const TChunk* TChunk::Find(const char* id) const {
  for (const TChunk& c : Children) {
    // A child is tested before its own children, giving depth-first order; the nonzero test keeps
    // plain chunks, whose ListType is 0, from matching by list type.
    if (c.Id == Tag(id) || (c.ListType && c.ListType == Tag(id))) return &c;
    if (const TChunk* f = c.Find(id)) return f;
  }
  return nullptr;
}

// Returns all matches in the same depth-first order as Find, nested ones included.
std::vector<const TChunk*> TChunk::FindAll(const char* id) const {
  std::vector<const TChunk*> out;
  for (const TChunk& c : Children) {
    if (c.Id == Tag(id) || (c.ListType && c.ListType == Tag(id))) out.push_back(&c);
    auto sub = c.FindAll(id);
    out.insert(out.end(), sub.begin(), sub.end());
  }
  return out;
}

namespace {

// Parses the chunks between start and end and recurses into RIFF and LIST; it stops when fewer
// than 8 bytes remain or a read fails.
std::vector<TChunk> ParseRange(std::ifstream& in, uint64_t start, uint64_t end) {
  std::vector<TChunk> out;
  uint64_t pos = start;
  while (pos + 8 <= end) {
    // Room for the 8-byte header plus the 4-byte list type.
    uint8_t h[12];
    in.seekg(std::streamoff(pos));
    if (!in.read(reinterpret_cast<char*>(h), 8)) break;
    TChunk c;
    c.Id = Le32(h);
    c.Offset = pos;
    c.Size = Le32(h + 4);
    // A size that claims more than the parent holds is cut at end, so neither children nor data
    // are read past it.
    const uint64_t dataEnd = std::min(end, pos + 8 + c.Size);
    if (c.Id == Tag("RIFF") || c.Id == Tag("LIST")) {
      if (!in.read(reinterpret_cast<char*>(h + 8), 4)) break;
      c.ListType = Le32(h + 8);
      c.Children = ParseRange(in, pos + 12, dataEnd);
    } else if (c.Size <= (1u << 20) && c.Id != Tag("00db") && c.Id != Tag("00dc")) {
      c.Data.resize(size_t(dataEnd - pos - 8));
      in.read(reinterpret_cast<char*>(c.Data.data()), std::streamsize(c.Data.size()));
    }
    // Chunks are word aligned: an odd size is followed by one pad byte, so a size of 5 moves pos
    // on by 14.
    pos += 8 + uint64_t(c.Size) + (c.Size & 1);
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace

std::vector<TChunk> ParseRiff(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  // file_size throws std::filesystem::filesystem_error when the file is missing.
  return ParseRange(in, 0, std::filesystem::file_size(file));
}

}  // namespace qv::test
