// Writing a surface's picture to a PNG or BMP file.
#include <SDL.h>
#include <SDL_image.h>
#include <errno.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pixels/frame_scale.h"
#include "platform/video.h"

namespace {

// An SDL stream into memory that grows as it is written (the BMP writer
// seeks back to fill in its header).
struct MemoryFile {
  std::vector<unsigned char> bytes;
  // May lie beyond the end of bytes after a seek; the next write fills the gap with zeros.
  size_t at = 0;
};

Sint64 SDLCALL memorySize(SDL_RWops* rw) {
  return static_cast<Sint64>(static_cast<MemoryFile*>(rw->hidden.unknown.data1)->bytes.size());
}

Sint64 SDLCALL memorySeek(SDL_RWops* rw, Sint64 offset, int whence) {
  MemoryFile* f = static_cast<MemoryFile*>(rw->hidden.unknown.data1);
  Sint64 base = whence == RW_SEEK_SET   ? 0
                : whence == RW_SEEK_CUR ? static_cast<Sint64>(f->at)
                                        : static_cast<Sint64>(f->bytes.size());
  // Only a negative position fails (SDL_SetError returns -1); seeking past the end is allowed and
  // does not grow the buffer by itself.
  if (base + offset < 0) return SDL_SetError("seek before the start");
  f->at = static_cast<size_t>(base + offset);
  return static_cast<Sint64>(f->at);
}

size_t SDLCALL memoryRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

size_t SDLCALL memoryWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  MemoryFile* f = static_cast<MemoryFile*>(rw->hidden.unknown.data1);
  size_t n = size * count;
  // Grows only when the write ends past the data: with 54 bytes held and at = 2, four bytes
  // overwrite 2 to 5 and the size stays 54.
  if (f->bytes.size() < f->at + n) f->bytes.resize(f->at + n);
  std::memcpy(f->bytes.data() + f->at, data, n);
  f->at += n;
  return count;
}

int SDLCALL memoryClose(SDL_RWops* rw) {
  // Frees just the stream object. The MemoryFile belongs to savePicture, which still reads its
  // bytes after the encoder has closed the stream.
  SDL_FreeRW(rw);
  return 0;
}

// Every byte written and the file closed, or errno set and false.
bool writeAll(int fd, const std::vector<unsigned char>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // A write may take fewer bytes than asked, so each round continues from done.
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      // close may change errno, so the write's own error is kept across it.
      int saved = errno;
      close(fd);
      errno = saved;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // Some file systems report a failed write only at close, so its result counts. The descriptor is
  // closed on every path; callers must not close it again.
  return close(fd) == 0;
}

// A regular file (or a new one) is replaced whole through a temporary beside
// it, so a full disk leaves no empty or torn picture; anything else (a pipe,
// /dev/stdout) is written to as it is.
bool writeFile(const char* path, const std::vector<unsigned char>& bytes) {
  struct stat st;
  if (stat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
    int fd = open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    return fd >= 0 && writeAll(fd, bytes);
  }
  // The same folder means the same file system, which rename needs; the process id keeps two
  // programs apart, as in "shot.png.123.tmp".
  std::string temp = std::string(path) + "." + std::to_string(static_cast<long>(getpid())) + ".tmp";
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // The rename runs only after every byte is written and the file closed, so until then the old
  // picture stays in place.
  bool ok = writeAll(fd, bytes) && std::rename(temp.c_str(), path) == 0;
  if (!ok) {
    int saved = errno;
    unlink(temp.c_str());
    errno = saved;
  }
  return ok;
}

// Any picture as 24-bit RGB.
bool savePicture(SDL_Surface* pixels, const char* path) {
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_RGB24, 0);
  if (!rgb) return false;
  MemoryFile file;
  SDL_RWops* rw = SDL_AllocRW();
  bool ok = rw != nullptr;
  if (ok) {
    rw->size = memorySize;
    rw->seek = memorySeek;
    rw->read = memoryRead;
    rw->write = memoryWrite;
    rw->close = memoryClose;
    rw->hidden.unknown.data1 = &file;
    size_t len = std::strlen(path);
    // The length test keeps the pointer inside short paths. Case is ignored, and any other ending,
    // even ".jpg", gives a PNG.
    if (len >= 4 && strcasecmp(path + len - 4, ".bmp") == 0) {
      // The last argument, 1, has the stream closed on failure too, so rw must not be freed here.
      ok = SDL_SaveBMP_RW(rgb, rw, 1) == 0;
    } else {
      ok = IMG_SavePNG_RW(rgb, rw, 1) == 0;
    }
  }
  SDL_FreeSurface(rgb);
  // Stands for an encoding failure; a failing system call in writeFile puts its own error over it.
  errno = EIO;
  return ok && writeFile(path, file.bytes);
}

}  // namespace

bool videoSaveFile(VideoSurface* surface, const char* path) {
  SDL_Surface* pixels = videoPixels(surface);
  // Set after videoPixels, so nothing called there can replace it before the check returns.
  errno = EINVAL;
  if (!pixels || !path) return false;
  return savePicture(pixels, path);
}

bool videoSaveScaled(VideoSurface* surface, const char* path, int32_t width, int32_t height, bool repeatEdge) {
  SDL_Surface* pixels = videoPixels(surface);
  errno = EINVAL;
  if (!pixels || !path || width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
  std::vector<uint32_t> texels(static_cast<size_t>(width) * height);
  FrameScaler* scaler = frameScalerCreate();
  // The whole picture is stretched to the whole target; proportions are not kept.
  const PlatformRect source = {0, 0, pixels->w, pixels->h}, dest = {0, 0, width, height};
  frameScale(scaler, texels.data(), width * 4, width, height, pixels, &source, &dest, repeatEdge);
  frameScalerRelease(scaler);
  // The surface borrows the texels instead of copying them, so the vector must outlive it.
  SDL_Surface* scaled =
      SDL_CreateRGBSurfaceWithFormatFrom(texels.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGB888);
  errno = ENOMEM;
  if (!scaled) return false;
  bool ok = savePicture(scaled, path);
  SDL_FreeSurface(scaled);
  return ok;
}
