// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureIo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "AtomicWrite.h"
#include "FileUtil.h"
#include "MorphError.h"

namespace qv {

namespace {

struct TFileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using TFileHandle = std::unique_ptr<std::FILE, TFileCloser>;

// Owns a POSIX descriptor and closes it when it leaves scope, so every throw in ReadPictureFile
// releases it. A negative Fd from a failed open is not closed.
struct TDescriptor {
  int Fd;
  ~TDescriptor() {
    if (Fd >= 0) ::close(Fd);
  }
};

// Reads up to size bytes into data; answers how many there were before the end of the file.
size_t ReadUpTo(int fd, uint8_t* data, size_t size, const std::string& fileName) {
  size_t done = 0;
  while (done < size) {
    // Reads at most 16 MiB (1 << 24 bytes) per call and retries on EINTR. Any other error throws.
    // A return of 0 means end of file, so the result can fall short of size if the file shrank.
    const ssize_t n = ::read(fd, data + done, std::min<size_t>(size - done, size_t(1) << 24));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EMorphError(PictureUnreadableText(fileName));
    if (n == 0) break;
    done += size_t(n);
  }
  return done;
}

std::string FileText(const std::string& lead, const std::string& fileName,
                     const std::string& tail) {
  // Joins the parts with carriage returns: lead, "\r", the file name, "\r", tail.
  return lead + "\r" + fileName + "\r" + tail;
}

}  // namespace

std::string PictureNotFoundText(const std::string& fileName) {
  return FileText("Die Bilddatei", fileName, "wurde nicht gefunden.");
}

std::string PictureUnreadableText(const std::string& fileName) {
  return FileText("Die Bilddatei", fileName, "kann nicht gelesen werden.");
}

std::string PictureDamagedText(const std::string& fileName) {
  return FileText("Die Bilddatei", fileName, "ist beschädigt oder unvollständig.");
}

std::string PictureFormatText(const std::string& fileName) {
  return FileText("Das Format der Datei", fileName, "kann nicht als Bild verwendet werden.");
}

std::string PictureTooLargeText(const std::string& fileName) {
  return FileText("Das Bild in der Datei", fileName,
                  "ist zu groß (höchstens " + std::to_string(MaxPictureDimension) + " x " +
                      std::to_string(MaxPictureDimension) + " Bildpunkte).");
}

std::string PictureWriteText(const std::string& fileName) {
  return FileText("Die Bilddatei", fileName, "kann nicht geschrieben werden.");
}

std::string PictureNoMemoryText(const std::string& fileName) {
  return FileText("Für das Bild in der Datei", fileName, "reicht der Arbeitsspeicher nicht.");
}

void CheckPictureSize(const std::string& fileName, int64_t width, int64_t height) {
  // A zero or negative side counts as damaged before any limit is checked. Because of
  // short-circuiting, the product is formed only when both sides are at most 16384, so it cannot
  // overflow. For example, 16384 x 16384 = 2^28 passes exactly.
  if (width <= 0 || height <= 0) throw EMorphError(PictureDamagedText(fileName));
  if (width > MaxPictureDimension || height > MaxPictureDimension ||
      width * height > MaxPicturePixels)
    throw EMorphError(PictureTooLargeText(fileName));
}

std::vector<uint8_t> ReadPictureFile(const std::string& fileName, TPictureFileBound bound) {
  uint64_t size = 0;
  const TDescriptor fd{OpenRegularFileForReading(fileName, size)};
  if (fd.Fd < 0) {
    // errno is read right after the failed open. ENOENT and ENOTDIR mean the path does not lead to
    // a file, so they give the not-found text; every other cause gives the unreadable text.
    if (errno == ENOENT || errno == ENOTDIR) throw EMorphError(PictureNotFoundText(fileName));
    throw EMorphError(PictureUnreadableText(fileName));
  }
  if (size > MaxPictureFileBytes) throw EMorphError(PictureUnreadableText(fileName));
  constexpr size_t kHead = 65536;
  // The first read takes at most 64 KiB (kHead), so a bound can inspect the head before the rest
  // of the file is given memory.
  std::vector<uint8_t> data(std::min<size_t>(size_t(size), kHead));
  data.resize(ReadUpTo(fd.Fd, data.data(), data.size(), fileName));
  size_t limit = size_t(size);
  // The bound is asked only when a full 64 KiB head was read; a shorter read already holds the
  // whole file. The limit lies between kHead and the file size. For a 1 MiB file, a bound of
  // 200000 gives 200000 and a bound of 1000 gives 65536.
  if (bound && data.size() == kHead)
    limit = size_t(std::min<uint64_t>(size, std::max<uint64_t>(kHead, bound(data.data(), kHead))));
  if (limit > data.size()) {
    const size_t head = data.size();
    data.resize(limit);
    // Shrinks the vector to the bytes actually read, so a file that got shorter after open comes
    // back shorter rather than zero-padded.
    data.resize(head + ReadUpTo(fd.Fd, data.data() + head, limit - head, fileName));
  }
  return data;
}

// Wraps each piece as a string_view and hands them to WriteFileAtomic in the given order.
void WritePictureFile(const std::string& fileName, std::initializer_list<TFilePiece> pieces) {
  std::vector<std::string_view> parts;
  for (const TFilePiece& piece : pieces)
    parts.emplace_back(static_cast<const char*>(piece.Data), piece.Size);
  WriteFileAtomic(fileName, parts);
}

}  // namespace qv
