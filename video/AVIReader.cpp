// SPDX-License-Identifier: GPL-3.0-or-later
#include "AVIReader.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "DibFormat.h"
#include "FileUtil.h"
#include "FFmpegSetup.h"

namespace qv {

namespace {

// True when some demuxer claims the extension of fn (the way the file is meant to be read).
bool HandlerForExtension(const std::string& fn) {
  // av_demuxer_iterate walks every registered demuxer and av_match_ext tests fn against each one's
  // extension list, so a name without an extension, or with one no demuxer lists, fails before the
  // file is touched.
  void* it = nullptr;
  while (const AVInputFormat* f = av_demuxer_iterate(&it))
    if (f->extensions && av_match_ext(fn.c_str(), f->extensions)) return true;
  return false;
}

// Maps a negative error from opening to a message: unreadable content, memory, read errors, then
// errors of reaching the file (missing, denied, bad path); anything else gets the generic text.
std::string OpenErrorText(int err) {
  if (err == AVERROR_INVALIDDATA || err == AVERROR_EOF)
    return "The file couldn't be read, indicating a corrupt file or an unrecognized format.";
  if (err == AVERROR(ENOMEM)) return "The file could not be opened because of insufficient memory.";
  if (err == AVERROR(EIO) || err == AVERROR(EISDIR))
    return "A disk error occurred while reading the file.";
  if (err == AVERROR(ENOENT) || err == AVERROR(EACCES) || err == AVERROR(EPERM) ||
      err == AVERROR(ENOTDIR) || err == AVERROR(ENAMETOOLONG) || err == AVERROR(ELOOP))
    return "A disk error occurred while opening the file.";
  return "File open failed";
}

// YUVJ formats mean full-range 0..255 samples even when color_range is unset; every other format
// goes by color_range alone.
bool FullRange(const AVFrame* f) {
  switch (f->format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P:
      return true;
    default:
      return f->color_range == AVCOL_RANGE_JPEG;
  }
}

}  // namespace

TAVIReader::TAVIReader() = default;

// The scaler is freed only here, not in Release, which also runs on every reopen;
// sws_getCachedContext can then reuse it when the next frame has the same size and format.
TAVIReader::~TAVIReader() {
  Release();
  sws_freeContext(FScaler);
}

// Each free function accepts an already null pointer and nulls the member, so Release may run
// twice in a row, as OpenAVIFile does on a failed OpenInput. FNextNr returns to 0 because a
// freshly opened file's output is counted from frame 0.
void TAVIReader::Release() {
  avcodec_free_context(&FDecoder);
  avformat_close_input(&FFormat);
  av_packet_free(&FPacket);
  av_frame_free(&FDecoded);
  av_frame_free(&FLast);
  FStream = -1;
  FLastNr = -1;
  FHavePending = false;
  FInputEnded = false;
  FNextNr = 0;
}

// FDib and FDibNr are cleared here and not in Release, so Restart and seeks within one file keep
// the cached bitmap; a new file must drop it, or GetFrame would answer the old file's picture for
// a matching number.
bool TAVIReader::OpenAVIFile(const std::string& fn) {
  InitFFmpegLibraries();
  Release();
  FDib.clear();
  FDibNr = -1;
  FFileName = fn;
  if (!HandlerForExtension(fn)) {
    FErrorMessage = "no Handler for " + std::filesystem::path(fn).extension().string();
    return false;
  }
  // A pipe or a device would be read until it ends, which it need not ever do.
  std::error_code ec;
  // The error_code overload does not throw; a path that cannot be examined or does not exist, and
  // a directory, fall through to avformat_open_input, which reports the real error.
  const std::filesystem::file_status status = std::filesystem::status(fn, ec);
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
      !std::filesystem::is_directory(status)) {
    FErrorMessage = NotRegularFileText(fn);
    return false;
  }
  int err = OpenInput();
  if (err < 0) {
    FErrorMessage = OpenErrorText(err);
    Release();
    return false;
  }
  return true;
}

// Picks the first video stream that is not an attached picture and discards every other stream, so
// av_read_frame skips their packets. Returns 0 also without a video stream or usable decoder: the
// file counts as open, and GetFrame answers nullptr because FDecoder stays null.
int TAVIReader::OpenInput() {
  int err = avformat_open_input(&FFormat, FFileName.c_str(), nullptr, nullptr);
  if (err < 0) return err;
  avformat_find_stream_info(FFormat, nullptr);  // what it cannot find stays unknown
  FPacket = av_packet_alloc();
  FDecoded = av_frame_alloc();
  FLast = av_frame_alloc();
  // Objects already allocated are freed by the caller's Release.
  if (!FPacket || !FDecoded || !FLast) return AVERROR(ENOMEM);
  for (unsigned i = 0; i < FFormat->nb_streams; ++i) {
    AVStream* st = FFormat->streams[i];
    const bool video = st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
                       !(st->disposition & AV_DISPOSITION_ATTACHED_PIC);
    if (video && FStream < 0)
      FStream = int(i);
    else
      st->discard = AVDISCARD_ALL;
  }
  if (FStream < 0) return 0;
  AVStream* st = FFormat->streams[FStream];
  // FStartTs is subtracted before converting to frame numbers, so the first frame is 0 even when
  // the stream starts at, say, 1000 time-base units.
  FStartTs = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
  // Example: an average rate of 30000/1001 gives FRateNum 30000 and FRateDen 1001; without a
  // usable average, r_frame_rate, then 25/1.
  AVRational rate = st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 ? st->avg_frame_rate
                                                                             : st->r_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) rate = AVRational{25, 1};
  FRateNum = rate.num;
  FRateDen = rate.den;
  const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
  if (!codec) return 0;
  FDecoder = avcodec_alloc_context3(codec);
  if (!FDecoder) return AVERROR(ENOMEM);
  // A thread count of 0 lets libavcodec choose the number of threads.
  FDecoder->thread_count = 0;
  if (avcodec_parameters_to_context(FDecoder, st->codecpar) < 0 ||
      avcodec_open2(FDecoder, codec, nullptr) < 0) {
    avcodec_free_context(&FDecoder);  // no decoder: the file opens, its frames stay unread
  } else {
    FDecoder->pkt_timebase = st->time_base;
  }
  return 0;
}

// The header's frame count wins; otherwise the duration is converted. Example: duration 100000 at
// time base 1/1000 and 25 fps gives FrameNumberOf(FStartTs + 100000) = 2500.
int64_t TAVIReader::StreamFrameCount() const {
  if (!FFormat || FStream < 0) return -1;
  const AVStream* st = FFormat->streams[FStream];
  if (st->nb_frames > 0) return st->nb_frames;
  if (st->duration > 0) return FrameNumberOf(FStartTs + st->duration);
  return -1;
}

bool TAVIReader::Restart() {
  Release();
  return OpenInput() >= 0 && FDecoder;
}

// (ts - FStartTs) times time_base times the rate, rounded to nearest. Example: time base 1/90000,
// rate 25/1, ts - FStartTs = 7200 gives 7200 / 90000 * 25 = 2.
int64_t TAVIReader::FrameNumberOf(int64_t ts) const {
  return av_rescale_q_rnd(ts - FStartTs, FFormat->streams[FStream]->time_base,
                          AVRational{FRateDen, FRateNum},
                          AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
}

// Inverse of FrameNumberOf: frame 2 at 25/1 and time base 1/90000 gives FStartTs + 7200.
int64_t TAVIReader::TimestampOf(int64_t frameNr) const {
  return FStartTs + av_rescale_q(frameNr, AVRational{FRateDen, FRateNum},
                                 FFormat->streams[FStream]->time_base);
}

// Seeking pays only when the index holds a key frame at or before the target but after the frame
// decoding delivers next. Example: next 10, target 200, key frame 150: seek; key frame 5: read on.
bool TAVIReader::WorthSeeking(int64_t frameNr) const {
  const int64_t next = FHavePending ? FDecodedNr : FLastNr + 1;
  if (frameNr <= next) return false;
  AVStream* st = FFormat->streams[FStream];
  int i = av_index_search_timestamp(st, TimestampOf(frameNr), AVSEEK_FLAG_BACKWARD);
  if (i < 0) return false;
  const AVIndexEntry* key = avformat_index_get_entry(st, i);
  return key && key->timestamp > TimestampOf(next);
}

// Frame 0 and failed seeks reopen the file instead. After a seek the decoder is flushed of frames
// from the old position, and FNextNr -1 makes DecodeNext number frames from the first packet read.
bool TAVIReader::SeekBefore(int64_t frameNr) {
  if (frameNr == 0 ||
      av_seek_frame(FFormat, FStream, TimestampOf(frameNr), AVSEEK_FLAG_BACKWARD) < 0)
    return Restart();
  avcodec_flush_buffers(FDecoder);
  FLastNr = -1;
  FHavePending = false;
  FInputEnded = false;
  FNextNr = -1;
  return true;
}

// Fills FDecoded and FDecodedNr, feeding packets of the chosen stream while the decoder answers
// EAGAIN. At the end of input a null packet makes it drain: frames it still holds come out before
// it reports the end.
bool TAVIReader::DecodeNext() {
  for (;;) {
    int r = avcodec_receive_frame(FDecoder, FDecoded);
    if (r == 0) {
      // Frames in AVI files carry no presentation time: they are counted, which is right as
      // the decoder delivers them in display order.
      FDecodedNr = FDecoded->pts != AV_NOPTS_VALUE ? FrameNumberOf(FDecoded->pts)
                                                   : std::max<int64_t>(FNextNr, 0);
      FNextNr = FDecodedNr + 1;
      return true;
    }
    if (r != AVERROR(EAGAIN)) return false;  // the end, or a decoder that gave up
    if (FInputEnded) return false;
    // A read error is treated like the end of the file.
    if (av_read_frame(FFormat, FPacket) < 0) {
      FInputEnded = true;
      avcodec_send_packet(FDecoder, nullptr);
      continue;
    }
    if (FPacket->stream_index == FStream) {
      // The first packet after a seek sets the count: its pts, else its dts, else 0.
      if (FNextNr < 0) {
        const int64_t ts = FPacket->pts != AV_NOPTS_VALUE ? FPacket->pts : FPacket->dts;
        FNextNr = ts != AV_NOPTS_VALUE ? FrameNumberOf(ts) : 0;
      }
      avcodec_send_packet(FDecoder, FPacket);  // a damaged packet is left out
    }
    // Packets of other streams are released too before the next read reuses FPacket.
    av_packet_unref(FPacket);
  }
}

// A repeated request answers the cached bitmap; a request for FLastNr converts FLast again without
// decoding.
const uint8_t* TAVIReader::GetFrame(int32_t FrameNr) {
  if (!FDecoder || FrameNr < 0) return nullptr;
  if (FrameNr == FDibNr) return FDib.data();
  if (FrameNr != FLastNr && !DecodeUpTo(FrameNr)) return nullptr;
  const uint8_t* dib = MakeDib(FLast);
  FDibNr = dib ? FrameNr : -1;
  return dib;
}

// Decodes until a frame numbered at or past FrameNr arrives. Example: frames 4 and 6 decoded,
// target 5: FLast stays 4, frame 6 stays pending, and 5 shows frame 4.
bool TAVIReader::DecodeUpTo(int64_t FrameNr) {
  if ((FLastNr >= 0 && FrameNr < FLastNr) || WorthSeeking(FrameNr)) {
    if (!SeekBefore(FrameNr)) return false;
  }
  bool restarted = false;
  for (;;) {
    if (!FHavePending) {
      if (!DecodeNext()) return false;
      FHavePending = true;
    }
    const int64_t nr = FDecodedNr;
    if (nr > FrameNr) {
      // Frame FrameNr repeats the picture before it (a dropped frame); a seek that went too
      // far starts again from the beginning.
      if (FLastNr >= 0) return true;
      // With nothing earlier (after a seek), the seek overshot, so one reopen from the start is
      // tried; frame 0 or a second overshoot takes the frame delivered as it is.
      if (!restarted && FrameNr > 0) {
        if (!Restart()) return false;
        restarted = true;
        continue;
      }
    }
    av_frame_unref(FLast);
    av_frame_move_ref(FLast, FDecoded);
    FHavePending = false;
    FLastNr = nr;
    if (nr >= FrameNr) return true;
  }
}

// Converts to BGR24 at the same size; dst points at the last row with a negative stride, so rows
// land bottom-up as a DIB needs. Width 3 gives 9 pixel bytes per row, padded to 12.
const uint8_t* TAVIReader::MakeDib(const AVFrame* frame) {
  const int w = frame->width, h = frame->height;
  const AVPixelFormat fmt = AVPixelFormat(frame->format);
  FScaler = sws_getCachedContext(FScaler, w, h, fmt, w, h, AV_PIX_FMT_BGR24,
                                 SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  if (!FScaler || w <= 0 || h <= 0) return nullptr;
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(fmt);
  if (desc && !(desc->flags & AV_PIX_FMT_FLAG_RGB)) {
    // YUV sources get the BT.709 matrix when tagged so, else the default; output is full range,
    // brightness 0, contrast and saturation 1 << 16 (1.0 in 16.16 fixed point).
    const int cs = frame->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
    sws_setColorspaceDetails(FScaler, sws_getCoefficients(cs), FullRange(frame) ? 1 : 0,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
  }
  const uint32_t stride = DibRowBytes(w, 24);
  FDib.assign(DibHeaderSize + size_t(stride) * h, 0);
  PutDibHeader(FDib.data(), DibHeader(w, h));
  uint8_t* dst[1] = {FDib.data() + DibHeaderSize + size_t(h - 1) * stride};
  const int dstStride[1] = {-int(stride)};
  sws_scale(FScaler, frame->data, frame->linesize, 0, h, dst, dstStride);
  return FDib.data();
}

}  // namespace qv
